// The engine in its worker, and the one way the page asks it.
//
// Requests are fast (a game's next step: milliseconds) or slow (a search,
// bounded by the seconds per search).  A request the person makes cancels
// every slow one in flight or waiting: the worker running it is ended and a
// new one started, since a running search cannot be interrupted from
// outside.  A slow request cancelled that way may be asked again in the
// background, behind whatever is waiting, without cancelling anything.
'use strict';

class EngineClient {
  constructor(onBusyChange) {
    // engine.js holds the engine and the worker's script as one text: a
    // worker made from it works even from a page opened as a file.
    this.url = URL.createObjectURL(new Blob([ENGINE_WORKER_SOURCE], { type: 'text/javascript' }));
    this.queue = [];
    this.current = null;
    this.nextId = 1;
    this.onBusyChange = onBusyChange;
    this.start();
  }

  start() {
    this.ready = false;
    this.worker = new Worker(this.url);
    this.worker.onmessage = (event) => this.received(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failCurrent('The engine stopped: ' + (event.message || 'unknown failure'));
    };
  }

  restart() {
    this.worker.terminate();
    this.start();
  }

  get busy() { return this.current !== null || this.queue.length > 0; }
  get slowRunning() { return this.current !== null && this.current.slow; }

  // `what` names a slow request for the person who may stop it.
  ask(request, { slow = false, background = false, what = '' } = {}) {
    if (!background) this.cancelSlow(false);
    return this.post({ request, slow, what });
  }

  // The size of the engine's memory, in bytes: WebAssembly's memory only
  // grows, so this is the most it ever held.
  memoryBytes() {
    return this.post({ memory: true, slow: false, what: '' }).then((reply) => reply.bytes);
  }

  post(job) {
    return new Promise((resolve, reject) => {
      this.queue.push(Object.assign(job, { id: this.nextId++, resolve, reject, started: 0 }));
      this.pump();
      this.onBusyChange();
    });
  }

  // `byUser`: the Stop button, rather than a newer request.  Returns what
  // the running request was, for Stop to say.
  cancelSlow(byUser) {
    const stopped = this.slowRunning ? this.current.what : '';
    this.queue = this.queue.filter((job) => {
      if (job.slow) job.reject({ cancelled: true, byUser });
      return !job.slow;
    });
    if (this.slowRunning) {
      this.current.reject({ cancelled: true, byUser });
      this.current = null;
      this.restart();
    }
    this.onBusyChange();
    return stopped;
  }

  pump() {
    if (!this.ready || this.current || this.queue.length === 0) return;
    this.current = this.queue.shift();
    this.current.started = performance.now();
    const message = this.current.memory ? { id: this.current.id, memory: true }
      : { id: this.current.id, request: this.current.request };
    this.worker.postMessage(message);
    this.onBusyChange();
  }

  received(data) {
    if (data.ready) {
      this.ready = true;
      this.pump();
      return;
    }
    if (!this.current || data.id !== this.current.id) return;
    const job = this.current;
    this.current = null;
    job.resolve(Object.assign(data.reply, { elapsedMs: data.ms }));
    this.pump();
    this.onBusyChange();
  }

  failCurrent(reason) {
    if (this.current) this.current.reject({ error: reason });
    this.current = null;
    this.restart();
    this.onBusyChange();
  }
}

let engine = null;

// Asks the engine and gives its reply.  A request it refuses, or a failure,
// is shown in the element `message` names, and gives null; so does a slow
// request cancelled, after `cancelled(byUser)` is told.
async function askEngine(request, { message, slow = false, background = false, what = '', cancelled } = {}) {
  try {
    const reply = await engine.ask(request, { slow, background, what });
    if (reply.error) {
      showMessage(message, reply.error);
      return null;
    }
    return reply;
  } catch (failure) {
    if (failure && failure.cancelled) {
      if (cancelled) cancelled(failure.byUser);
      return null;
    }
    showMessage(message, failure && failure.error ? failure.error : String(failure));
    return null;
  }
}
