// Times the page's engine alone, in node, on one search of the coach:
// the median of seven, each in an engine of its own, which like a new
// process starts with nothing searched and no answer worked out.  The
// engine must be built for node:
//
//   NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B build/web-node -DABGUESS_WASM_ENVIRONMENT=node
//   cmake --build build/web-node
//   node web/test/time_in_node.mjs build/web-node/abguess_engine.js
//
// (-DABGUESS_WASM_SIMD=OFF and -DABGUESS_WASM_EXCEPTIONS=OFF build it as it
// was before the 128-bit split scan and WebAssembly's own exceptions.)
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const createEngine = require(path.resolve(process.argv[2]));
const rows = ['0123:0A1B', '1032:0A1B', '4567:1A1B'];
const times = [];
for (let k = 0; k < 7; ++k) {
  const engine = await createEngine();
  const ask = (request) => JSON.parse(engine.ccall('abguess_request', 'string', ['string'], [JSON.stringify(request)]));
  const started = performance.now();
  const reply = ask({ op: 'coach', rows, objective: 'guessed', budget: 60 });
  times.push(performance.now() - started);
  if (!reply.report || !reply.report.best.proven) throw new Error('the search did not finish: ' + JSON.stringify(reply));
}
times.sort((x, y) => x - y);
console.log(`search of ${rows.join(' ')}: median ${times[3].toFixed(0)} ms, fastest ${times[0].toFixed(0)} ms`);
