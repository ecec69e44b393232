// The stack the relay suites stand on: the host under test with a voice
// cache of its own, relaying to a fake voice service on port 47900.
import { startHost, ORIGIN } from './host.mjs';
import { startFakeVoice, hostCache } from './fake-voice.mjs';

export const RELAY = `${ORIGIN}/sayalong/`;

// Resolves once the host answers. `domain` is the home-site domain of the
// build, learnt from the status request that the service receives.
export async function startRelay() {
  const voice = await startFakeVoice({ port: 47900 });
  const cache = hostCache();
  const host = await startHost({ env: { ...cache.env, TL_UPSTREAM: voice.url } });
  await fetch(`${RELAY}sayalong-tts.php`);
  const domain = new URLSearchParams(voice.requests[0].query).get('site');
  return {
    voice, cache, host, domain,
    // Forgets what the service saw and what the host kept.
    reset() { voice.reset(); cache.clear(); },
    async stop() {
      await host.stop();
      await voice.stop();
      cache.remove();
    },
  };
}
