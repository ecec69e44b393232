"""Time from exec to the first 200 answer of the page, median of N starts.

Spins on connect (no sleeping) so the figure is the program's, not the poll's.
"""
import os, socket, statistics, subprocess, sys, time

REQ = b"GET /threadloom/ HTTP/1.1\r\nHost: 127.0.0.1:47811\r\nConnection: close\r\n\r\n"

def once(binary):
    env = dict(os.environ, TL_NOOPEN="1")
    t0 = time.perf_counter()
    proc = subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            s = socket.socket()
            try:
                s.connect(("127.0.0.1", 47811))
            except OSError:
                s.close()
                continue
            s.sendall(REQ)
            head = s.recv(64)
            s.close()
            if head.startswith(b"HTTP/1.1 200"):
                return (time.perf_counter() - t0) * 1000
    finally:
        proc.kill()
        proc.wait()
        time.sleep(0.05)

def main():
    binary, n = sys.argv[1], int(sys.argv[2])
    times = [once(binary) for _ in range(n)]
    print(f"exec to first 200 of /threadloom/: median {statistics.median(times):.2f} ms "
          f"(min {min(times):.2f}, max {max(times):.2f}, {n} starts)")

main()
