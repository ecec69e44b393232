// Short entries, one line each: id|title|status|group|year|claim|official|comparison|links|encyclopedia title
(function (s) { s.split('\n').forEach(function (l) { var f = l.split('|'); var o = {noshelf: 1}; if (f[9]) o.wiki = f[9]; T(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], o); }); })(`flat|Flat Earth|f|sci|-500|The Earth is a flat disc.|Measured as a sphere since antiquity.|False.|moon|Modern flat Earth beliefs
chemtrails|Chemtrails|f|sci|1996|Aircraft trails are chemicals sprayed on purpose.|They are condensation trails.|False.|flat|Chemtrail conspiracy theory
piltdown|Piltdown Man|p|hist|1912|The fossil was a forgery.|Exposed as a hoax in 1953.|Proven.|flat|`);
