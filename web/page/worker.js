// The engine's worker: one request at a time, each answered in full.  The
// page runs searches here so that it keeps answering while they run, and
// ends the whole worker to cancel one.  Asked for its memory, it tells the
// size of the engine's WebAssembly memory.
'use strict';

const engineReady = createEngine().then((engine) => {
  postMessage({ ready: true });
  return engine;
});

onmessage = async (event) => {
  const engine = await engineReady;
  const { id, request, memory } = event.data;
  if (memory) {
    postMessage({ id, reply: { bytes: engine.HEAP8.length }, ms: 0 });
    return;
  }
  const started = performance.now();
  let reply;
  try {
    reply = JSON.parse(engine.ccall('abguess_request', 'string', ['string'], [JSON.stringify(request)]));
  } catch (failure) {
    reply = { error: 'The engine failed: ' + failure };
  }
  postMessage({ id, reply, ms: performance.now() - started });
};
