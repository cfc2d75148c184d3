// The viewer's controls on the page, drawn by the page over the canvas (never into the show's
// picture), in the window's font, sizes and places: the pause mark with the time in the middle,
// the volume at the top right, the position line at the bottom left, and the control bar a click
// or a tap shows (previous and next position, pause or play, fullscreen, exit, a position bar to
// tap, marked and named by part, and the time), which hides after 2 s without input. A double-click or a double tap toggles fullscreen. The viewer's keys
// (q, m, Up, Down, Home, End, i, o and the position keys) go to the program's key queue as the
// run's codes. The program tells the page where it is at every picture (Module.viewerStatus).
// The bar's pause, exit and fullscreen are the page's own Space, Escape and F, whatever the page
// does for them.
'use strict';

(function () {
  const page = window.glimmoraPage;
  const hideAfterMs = 2000;
  const doubleTapMs = 350;
  // The run's key codes (--key): the program acts on them between frames.
  const runKeys = { ArrowRight: 129, PageDown: 129, ArrowLeft: 130, PageUp: 130, Home: 132, End: 133,
                    i: 134, I: 134, o: 134, O: 134, m: 135, M: 135, ArrowUp: 136, ArrowDown: 137 };
  const jumpToPosition = 256;   // + a song position

  const layer = document.createElement('div');
  layer.id = 'viewer';
  layer.innerHTML = `
    <div id="pause-mark" hidden></div>
    <div id="bar" hidden>
      <button data-act="previous" title="Previous song position (Left)" aria-label="previous position">prev</button>
      <button data-act="pause" title="Pause or play (Space)" aria-label="pause or play">pause</button>
      <button data-act="next" title="Next song position (Right)" aria-label="next position">next</button>
      <button data-act="fullscreen" title="Fullscreen (F)" aria-label="fullscreen">full</button>
      <button data-act="exit" title="End the show (Escape)" aria-label="end the show">exit</button>
      <div id="track" title="Tap a song position to jump there" aria-label="song positions"><div id="lit"></div></div>
      <span id="time"></span>
    </div>
    <div id="volume" hidden></div>`;
  document.body.appendChild(layer);
  const mark = document.getElementById('pause-mark');
  const bar = document.getElementById('bar');
  const track = document.getElementById('track');
  const lit = document.getElementById('lit');
  const time = document.getElementById('time');
  const volume = document.getElementById('volume');
  let partsShown = 0;
  const pauseButton = bar.querySelector('[data-act="pause"]');
  let hideTimer = 0;
  let lastTap = { at: -1e9, x: 0, y: 0 };

  const show = () => page.show();
  const playing = () => show() !== null && glimmora.state === 'playing';
  const paused = () => playing() && show().clock.pausedAt !== null;
  const status = () => (show() && show().viewerStatus) || { time: '0:00', position: 0, last: 27 };
  const pushKey = code => { if (playing()) show().pageKeys.push(code); };
  // The page's own key, as if pressed.
  const pressPageKey = key => window.dispatchEvent(new KeyboardEvent('keydown', { key }));

  // The overlay follows the canvas: the same box, its text scaled with it; the page's note line
  // (the position line, the volume) grows with it and moves above the bar while that shows. It is
  // placed anew only when something it shows or follows has changed: measuring the canvas and
  // writing the overlay's text made the browser lay the page out again at every frame, about a
  // third as long as the show took to draw the frame.
  let placedFor = '';
  let resizes = 0;
  window.addEventListener('resize', () => { ++resizes; });
  // The volume note, at the top right for 2 s, as the window shows it.
  function showVolume(text, ms) {
    volume.textContent = text;
    volume.hidden = false;
    clearTimeout(volume.timer);
    volume.timer = setTimeout(() => { volume.hidden = true; }, ms);
  }

  // The parts' names over the position bar, each at its first song position, and a mark between.
  function markParts(last) {
    const parts = (show() && show().viewerParts) || [];
    if (parts.length === partsShown) return;
    partsShown = parts.length;
    track.querySelectorAll('.part').forEach(element => element.remove());
    parts.forEach((part, i) => {
      if (!part || part.first > last) return;
      const label = document.createElement('span');
      label.className = 'part';
      label.dataset.first = part.first;
      label.textContent = part.name;
      label.style.left = (100 * part.first / (last + 1)) + '%';
      const next = parts[i + 1] && parts[i + 1].first <= last ? parts[i + 1].first : last + 1;
      label.style.width = (100 * (next - part.first) / (last + 1)) + '%';
      track.appendChild(label);
    });
  }

  function place() {
    const canvasStyle = page.canvas.style;
    const instance = show();
    if (instance && instance.showVolume !== showVolume) instance.showVolume = showVolume;
    const now = status();
    const isPaused = paused();
    const parts = (instance && instance.viewerParts) || [];
    const placing = [canvasStyle.left, canvasStyle.top, canvasStyle.width, canvasStyle.height, resizes, bar.hidden,
                     now.position, now.last, isPaused, isPaused || !bar.hidden ? now.time : '', parts.length].join(' ');
    if (placing === placedFor) return;
    placedFor = placing;
    const box = page.canvas.getBoundingClientRect();
    // The window's overlay pixel (the picture's height / 240) and its font's size for it: the face's
    // em is 4 + 5 overlay pixels, at most that of six.
    const pixel = Math.max(1, Math.floor(box.height / 240));
    const fontSize = (4 + 5 * Math.min(6, pixel)) + 'px';
    Object.assign(layer.style, { left: box.left + 'px', top: box.top + 'px', width: box.width + 'px',
                                 height: box.height + 'px', fontSize });
    layer.style.setProperty('--pixel', pixel + 'px');
    markParts(now.last);
    track.querySelectorAll('.part').forEach(label => {
      const first = Number(label.dataset.first);
      const next = label.nextElementSibling ? Number(label.nextElementSibling.dataset.first) : now.last + 1;
      label.classList.toggle('current', now.position >= first && now.position < next);
    });
    time.textContent = now.time;
    const note = document.getElementById('note');
    if (note) {
      note.style.fontSize = fontSize;
      note.style.bottom = bar.hidden ? '' : (window.innerHeight - bar.getBoundingClientRect().top + 8) + 'px';
    }
    lit.style.width = (100 * (now.position + 1) / (now.last + 1)) + '%';
    pauseButton.textContent = isPaused ? 'play' : 'pause';
    mark.hidden = !isPaused;
    if (isPaused) mark.textContent = `paused  ${now.time}`;
  }

  function followPage() {
    place();
    requestAnimationFrame(followPage);
  }

  function showBar() {
    if (!playing()) return;
    bar.hidden = false;
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => { bar.hidden = true; place(); }, hideAfterMs);
    place();
  }

  function act(what) {
    if (what === 'pause') pressPageKey(' ');
    else if (what === 'fullscreen') pressPageKey('f');
    else if (what === 'exit') pressPageKey('Escape');
    else if (what === 'previous') pushKey(runKeys.ArrowLeft);
    else if (what === 'next') pushKey(runKeys.ArrowRight);
    place();
  }

  // One handler for mouse and touch: a tap on the bar acts, anywhere else it shows the bar, and
  // two quick taps on the picture toggle fullscreen.
  document.addEventListener('pointerup', event => {
    if (!playing()) return;
    const button = event.target.closest && event.target.closest('#bar button');
    if (button && !bar.hidden) {
      act(button.dataset.act);
      showBar();
      return;
    }
    if (event.target.closest && event.target.closest('#track') && !bar.hidden) {
      const box = track.getBoundingClientRect();
      const last = status().last;
      const position = Math.min(last, Math.floor((event.clientX - box.left) / box.width * (last + 1)));
      pushKey(jumpToPosition + Math.max(0, position));
      showBar();
      return;
    }
    const now = performance.now();
    const near = Math.abs(event.clientX - lastTap.x) < 40 && Math.abs(event.clientY - lastTap.y) < 40;
    if (now - lastTap.at < doubleTapMs && near) {
      pressPageKey('f');
      lastTap.at = -1e9;
      return;
    }
    lastTap = { at: now, x: event.clientX, y: event.clientY };
    showBar();
  });
  document.addEventListener('pointermove', () => { if (!bar.hidden) showBar(); });

  // Before the page's own handler: q is Escape, the others the run's codes (the volume repeats
  // while held, a jump is one per press).
  window.addEventListener('keydown', event => {
    if (!playing() || event.ctrlKey || event.altKey || event.metaKey || !event.isTrusted) return;
    const quits = event.key === 'q' || event.key === 'Q';
    const code = runKeys[event.key];
    if (!quits && code === undefined) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (quits) pressPageKey('Escape');
    else if (!event.repeat || event.key === 'ArrowUp' || event.key === 'ArrowDown') pushKey(code);
  }, true);

  followPage();
})();
