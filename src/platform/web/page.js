// The page around the show: the start screen (browsers allow sound only after a click or a key),
// the keys, pause and fullscreen, the module (and for a finer grid the pictures it needs) fetched
// into the program's files, and the end.
// Query: ?stats runs the stepped show as fast as it can and prints its lines; ?display=16|15|32|planar
// offers only that form of the display; ?module=NAME plays another module file; ?resolution=WxH
// draws the show at S x 320 x 240 (one thread; the page says so when it cannot keep up), or at a
// wider size; ?aspect=16:9|16:10 draws it wider (the page's own shape with ?aspect=native).
'use strict';

const query = new URLSearchParams(location.search);
const stepped = query.has('stats');
const canvas = document.getElementById('screen');
const panel = document.getElementById('panel');
const message = document.getElementById('message');
const action = document.getElementById('action');
const log = document.getElementById('log');
const note = document.getElementById('note');

// What tests and curious people can read: the page's state and a few measurements.
const glimmora = { state: 'start', exitCode: null, firstPictureMs: null, warmUpMs: null, pictures: 0, errors: [],
                   sound: () => (show && show.audioContext ? show.audioContext.state : 'silent') };
window.glimmora = glimmora;
let show = null;   // the running instance's settings object

function setState(state) {
  glimmora.state = state;
  document.body.className = stepped ? 'stats' : state;
}

function programArguments(module) {
  const list = [];
  if (stepped) list.push('--stats');
  if (query.get('display')) list.push('--display', query.get('display'));
  if (query.get('resolution')) list.push('--resolution', query.get('resolution'));
  if (query.get('aspect')) list.push('--aspect', query.get('aspect'));
  // The module is asked for by its own name (written under it when fetched), so the kit's line
  // names what was asked for.
  if (!module.bytes || module.name !== 'sonora.xm') list.push('--module', module.name);
  return list;
}

// The program and the module are fetched (and the program compiled and warmed up) while the start
// screen shows, so the picture follows the click at once.
function compileProgram() {
  const fallback = () => fetch('glimmora.wasm').then(r => r.arrayBuffer()).then(b => WebAssembly.compile(b));
  if (!WebAssembly.compileStreaming) return fallback();
  return WebAssembly.compileStreaming(fetch('glimmora.wasm')).catch(fallback);
}

// One memory for every instance of the program (the warm-up and each run of the show). With a
// memory of its own, each new instance added 128 MB to the page while the last one's was not yet
// collected, which made the browser start a full garbage collection; its last step held up one
// frame of the show by 3 to 7 ms. The first instance makes the memory (of the size the program was
// built with) and the page keeps it; each next one finds it zeroed, as a fresh memory would be, up
// to where the last one's heap ended (all of it when that is not known).
const programMemory = { memory: null, usedBytes: 0 };

function withProgramMemory(settings) {
  const memory = programMemory.memory;
  if (memory) {
    new Uint8Array(memory.buffer, 0, programMemory.usedBytes).fill(0);
    programMemory.usedBytes = memory.buffer.byteLength;
    settings.wasmMemory = memory;
  }
  return settings;
}

function keepProgramMemory(imports) {
  if (programMemory.memory) return;
  for (const group of Object.values(imports)) {
    for (const value of Object.values(group)) {
      if (value instanceof WebAssembly.Memory) programMemory.memory = value;
    }
  }
  if (programMemory.memory) programMemory.usedBytes = programMemory.memory.buffer.byteLength;
}

// An instance has ended: its heap's end is as far as it wrote.
function noteMemoryUsed(instance) {
  const memory = programMemory.memory;
  if (!memory || typeof instance._sbrk !== 'function') return;
  const end = instance._sbrk(0) >>> 0;
  if (end > 0 && end <= memory.buffer.byteLength) programMemory.usedBytes = end;
}

// A throwaway run of the compiled program before the show: the stepped show through every part
// at 3 ticks a frame (about 3,500 frames, nothing drawn to the page, nothing written), so that the
// browser has compiled the show's functions, and optimised the hot ones, before the show's first
// frame instead of during it. The browser counts a function's work towards its optimisation in
// each instance on its own, and the functions called once a frame (the run's step, the driver,
// the clock) reach it only after some hundreds of frames: at 30 ticks a frame they were optimised
// during the show, each holding up one frame by 3 to 4 ms. It runs in slices of a few
// milliseconds, so the start screen stays live; a click before it has ended stops it at the next
// slice (the show then starts warm as far as it went). Whatever happens to it, the show starts
// afterwards.
let warmUpRun = null;   // the throwaway instance's settings object while it runs

function warmUp(compiled, module) {
  if (!module.bytes) return Promise.resolve();
  const startedAt = performance.now();
  return new Promise(done => {
    const resolve = () => {
      if (warmUpRun === null) return;
      noteMemoryUsed(warmUpRun);
      warmUpRun = null;
      glimmora.warmUpMs = performance.now() - startedAt;
      done();
    };
    warmUpRun = withProgramMemory({
      arguments: ['--capture', '--ticks-per-frame', '3'],
      stepSliceMs: 8,
      stopAsked: false,
      print: () => {},
      printErr: () => {},
      instantiateWasm: (imports, receive) => {
        keepProgramMemory(imports);
        WebAssembly.instantiate(compiled, imports).then(instance => receive(instance, compiled)).catch(resolve);
        return {};
      },
      preRun: [instance => instance.FS.writeFile('/sonora.xm', module.bytes)],
      onExit: resolve,
      onAbort: resolve,
    });
    createGlimmora(warmUpRun).catch(resolve);
  });
}

// A file's bytes, or null and what went wrong (the HTTP status, or why the request failed).
async function fetchFile(name) {
  try {
    const response = await fetch(name, { cache: 'no-cache' });
    if (response.ok) return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
    const status = `HTTP ${response.status}${response.statusText ? ' ' + response.statusText : ''}`;
    return { name, bytes: null, problem: status };
  } catch (error) {
    return { name, bytes: null, problem: `the request failed (${error.message})` };
  }
}

// ---- The module and the grid asked for in the query -----------------------------------------
// The page plays a module only from its own folder: ?module= is a plain file name (no slash, no
// backslash, no "..", no scheme or other colon, no ? or #, in any of its decoded forms, since a
// server may decode it once more), fetched as that one name beside the page; nothing larger than
// the program's 64 MiB is read whole. ?resolution= is checked as the program checks it. What is
// refused is refused before anything is fetched, named as given, with control characters escaped.
const moduleLimitBytes = 64 * 1024 * 1024;

// A text for a message: control characters as \n, \t, \r or \xHH, as the program prints names.
function printable(text) {
  return String(text).replace(/[\u0000-\u001f\u007f-\u009f]/g, c =>
    c === '\n' ? '\\n' : c === '\t' ? '\\t' : c === '\r' ? '\\r'
      : '\\x' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
}

// Why the page will not fetch this module name, or null.
function moduleNameProblem(name) {
  const forms = [name];
  for (let form = name; forms.length < 8;) {
    let next;
    try { next = decodeURIComponent(form); } catch (error) { break; }
    if (next === form) break;
    forms.push(form = next);
  }
  for (const form of forms) {
    if (/[\/\\]/.test(form)) return 'a slash or a backslash';
    if (form.includes('..')) return '".."';
    if (form.includes(':')) return 'a scheme or a colon';
    if (/[?#\u0000-\u001f\u007f]/.test(form)) return 'a ?, a # or a control character';
  }
  if (name === '' || name === '.') return 'no file name';
  const url = new URL(encodeURIComponent(name), location.href);
  if (url.origin !== location.origin || url.pathname.replace(/[^/]*$/, '') !== location.pathname.replace(/[^/]*$/, ''))
    return 'a way out of the page\'s folder';
  return null;
}

// What is wrong with the query, as the program's one line, or null.
function queryProblem() {
  const module = query.get('module');
  if (module) {
    const problem = moduleNameProblem(module);
    if (problem) return `glimmora: ?module= names a file beside the page, and "${printable(module)}" has ${problem}`;
  }
  if (query.has('resolution')) {
    const text = query.get('resolution');
    const grid = /^([0-9]{1,6})x([0-9]{1,6})$/.exec(text);
    const scale = grid ? Number(grid[2]) / 240 : 0;
    // 240 S lines, as wide as 4:3, 16:10 or 16:9 (rounded down to a multiple of 8), as the program.
    const widths = [[4, 3], [16, 10], [16, 9]].map(([across, down]) => Math.floor(240 * scale * across / down / 8) * 8);
    const whole = grid && Number.isInteger(scale) && scale >= 1 && scale <= 12 && widths.includes(Number(grid[1]));
    if (text !== 'native' && !whole) {
      return 'glimmora: ?resolution= needs WxH of 320 x S by 240 x S for a whole S from 1 to 12 (320x240, 640x480, ' +
             `960x720, ..., 3840x2880), the 16:10 or 16:9 width at 240 x S (384x240, 1280x720, ...) or native, ` +
             `not "${printable(text)}"`;
    }
  }
  if (query.has('aspect') && !['4:3', '16:10', '16:9', 'native'].includes(query.get('aspect')))
    return `glimmora: ?aspect= needs 4:3, 16:10, 16:9 or native, not "${printable(query.get('aspect'))}"`;
  return null;
}

// The module's bytes, or null and what went wrong: the HTTP status, a size over the limit (from
// Content-Length, or counted while it streams in), or why the request failed.
async function fetchModule(name) {
  const refused = problem => ({ name, bytes: null, problem });
  try {
    const controller = new AbortController();
    const response = await fetch(encodeURIComponent(name), { cache: 'no-cache', signal: controller.signal });
    if (!response.ok) return refused(`HTTP ${response.status}${response.statusText ? ' ' + response.statusText : ''}`);
    const tooLarge = bytes => `HTTP ${response.status}, but it is larger than 64 MiB (${bytes} bytes), refused before it is read`;
    const announced = Number(response.headers.get('Content-Length'));
    if (announced > moduleLimitBytes) {
      controller.abort();
      return refused(tooLarge(announced));
    }
    if (!response.body) return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > moduleLimitBytes) {
        controller.abort();
        return refused(tooLarge(`more than ${moduleLimitBytes}`));
      }
      chunks.push(value);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
    return { name, bytes };
  } catch (error) {
    return refused(`the request failed (${printable(error.message)})`);
  }
}

function makeAudioContext() {
  if (stepped || !window.AudioContext) return null;
  try {
    const context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
    context.resume();
    return context;
  } catch (error) {
    return null;
  }
}

// The page's clock for the silent music: it stands still while paused.
function makeClock() {
  const clock = { pausedAt: null, pausedFor: 0 };
  clock.now = () => (clock.pausedAt !== null ? clock.pausedAt : performance.now()) - clock.pausedFor;
  return clock;
}

function finished(code) {
  glimmora.exitCode = code;
  if (show) noteMemoryUsed(show);
  show = null;
  if (code === 0) {
    message.textContent = '';
    action.textContent = 'The show has ended. Click or press a key to play it again.';
    setState('ended');
  } else {
    message.textContent = 'The show stopped:\n' + glimmora.errors.join('\n');
    action.textContent = 'Click or press a key to try again.';
    setState('failed');
  }
}

async function play() {
  if (show !== null) return;
  if (badQuery) {
    glimmora.errors = [badQuery];
    finished(2);   // as a refused option: nothing ran
    return;
  }
  const startedAt = performance.now();
  const audioContext = makeAudioContext();
  const clock = makeClock();
  glimmora.errors = [];
  glimmora.exitCode = null;
  glimmora.firstPictureMs = null;
  glimmora.pictures = 0;
  setState('playing');
  const module = await moduleFile;
  if (!module.bytes) glimmora.errors.push(`glimmora: the page could not fetch the music module ${printable(module.name)}: ${module.problem}`);
  const masters = await mastersFile;
  if (masters && !masters.bytes) glimmora.errors.push(`glimmora: the page could not fetch ${masters.name}: ${masters.problem}`);
  if (warmUpRun && !stepped) warmUpRun.stopAsked = true;
  await warmedUp;
  // The stepped show measures its frames: the browser's optimising compiler, which the warm-up
  // set going on other threads, finishes first (on a single core it would share the show's).
  if (stepped) await new Promise(resolve => setTimeout(resolve, settleMs));
  show = withProgramMemory({
    arguments: programArguments(module),
    canvas,
    audioContext,
    clock,
    pageKeys: [],
    pageClock: clock.now,
    print: line => {
      console.log(line);
      if (stepped) log.textContent += line + '\n';
      if (line.startsWith('show: ')) document.title = line;
    },
    printErr: line => {
      console.error(line);
      glimmora.errors.push(line);
    },
    instantiateWasm: (imports, receive) => {
      keepProgramMemory(imports);
      program.then(compiled => WebAssembly.instantiate(compiled, imports).then(instance => receive(instance, compiled)))
        .catch(error => { glimmora.errors.push(String(error)); finished(1); });
      return {};
    },
    preRun: [instance => {
      if (module.bytes) instance.FS.writeFile('/' + module.name, module.bytes);
      if (masters && masters.bytes) instance.FS.writeFile('/' + masters.name, masters.bytes);
    }],
    onPicture: () => {
      if (glimmora.firstPictureMs === null) glimmora.firstPictureMs = performance.now() - startedAt;
      ++glimmora.pictures;
    },
    setPaused: paused => { if ((clock.pausedAt !== null) !== paused) togglePause(); },
    showNote: (text, ms) => {
      note.textContent = text;
      clearTimeout(note.timer);
      note.timer = setTimeout(() => { note.textContent = ''; }, ms);
    },
    onExit: finished,
    onAbort: what => { glimmora.errors.push(String(what)); finished(1); },
  });
  createGlimmora(show).catch(error => { glimmora.errors.push(String(error)); finished(1); });
}

function togglePause() {
  const clock = show.clock;
  const pausing = clock.pausedAt === null;
  if (pausing) clock.pausedAt = performance.now();
  else {
    clock.pausedFor += performance.now() - clock.pausedAt;
    clock.pausedAt = null;
  }
  if (show.audioContext) pausing ? show.audioContext.suspend() : show.audioContext.resume();
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
}

// The key code of the run's pause (Space, P): the run stops calling the show's frame, and asks
// the page to stop its clock and the music (setPaused).
const pauseKey = 131;

// The character the keyboard would give the show for a key, or -1.
function characterOf(event) {
  if (event.key === 'Escape') return 27;
  if (event.key === 'Enter') return 13;
  if (event.key === 'Backspace') return 8;
  if (event.key === 'Tab') return 9;
  if (event.key.length === 1 && event.key.charCodeAt(0) < 128) return event.key.charCodeAt(0);
  return -1;
}

window.addEventListener('keydown', event => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (show === null) {
    if (!stepped) play();
    event.preventDefault();
    return;
  }
  if (stepped) return;
  event.preventDefault();
  if (event.repeat) return;
  if (event.key === ' ' || event.key === 'p' || event.key === 'P') show.pageKeys.push(pauseKey);
  else if (event.key === 'f' || event.key === 'F') toggleFullscreen();
  else if (characterOf(event) >= 0) show.pageKeys.push(characterOf(event));
});
panel.addEventListener('click', () => { if (show === null && !stepped) play(); });

// A query the page refuses fetches nothing at all.
const badQuery = queryProblem();
const program = badQuery ? null : compileProgram();
const moduleFile = badQuery ? null : fetchModule(query.get('module') || 'sonora.xm');
// The pictures of the finer grids (two thirds of the show's data) only for a finer grid; the
// program checks the file and says what is wrong with it.
// A wider picture draws its background from the wider master in the same file.
const finerGrid = (query.has('resolution') && query.get('resolution') !== '320x240') ||
                  (query.has('aspect') && query.get('aspect') !== '4:3');
const mastersFile = finerGrid && !badQuery ? fetchFile('image-masters.bin') : Promise.resolve(null);
const settleMs = 400;
const warmedUp = badQuery ? Promise.resolve()
  : Promise.all([program, moduleFile]).then(([compiled, module]) => warmUp(compiled, module)).catch(() => {});
if (stepped || badQuery) play();
else setState('start');

// What the page's overlay (viewer.js: the pause mark, the control bar, the viewer's keys) reads.
window.glimmoraPage = { canvas, show: () => show };
