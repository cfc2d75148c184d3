// The viewer's controls on the page, drawn by the page over the canvas (never into the show's
// picture): the pause mark with the time, and the control bar a click or a tap shows (previous
// and next position, pause or play, fullscreen, exit, and a position bar to tap), which hides
// after 2 s without input. A double-click or a double tap toggles fullscreen. The program tells
// the page where it is at every picture (Module.viewerStatus); the page hands it the bar's
// actions through the key queue, as the keys do.
'use strict';

(function () {
  const page = window.glimmoraPage;
  const hideAfterMs = 2000;
  const doubleTapMs = 350;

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
    </div>`;
  document.body.appendChild(layer);
  const mark = document.getElementById('pause-mark');
  const bar = document.getElementById('bar');
  const track = document.getElementById('track');
  const lit = document.getElementById('lit');
  const pauseButton = bar.querySelector('[data-act="pause"]');
  let hideTimer = 0;
  let lastTap = { at: -1e9, x: 0, y: 0 };

  const status = () => (page.show() && page.show().viewerStatus) || { time: '0:00', position: 0, last: 28 };

  // The overlay follows the canvas: the same box, its text scaled with it.
  function place() {
    const box = page.canvas.getBoundingClientRect();
    Object.assign(layer.style, { left: box.left + 'px', top: box.top + 'px', width: box.width + 'px',
                                 height: box.height + 'px', fontSize: Math.max(12, box.height / 24) + 'px' });
    const note = document.getElementById('note');
    if (note) note.style.fontSize = layer.style.fontSize;
    const now = status();
    lit.style.width = (100 * (now.position + 1) / (now.last + 1)) + '%';
    const paused = page.paused();
    pauseButton.textContent = paused ? 'play' : 'pause';
    mark.hidden = !paused || !page.show();
    if (paused) mark.textContent = `paused  ${now.time}`;
  }

  // The page's note line (the position line, the volume) moves above the bar while it shows.
  function setBar(visible) {
    bar.hidden = !visible;
    const note = document.getElementById('note');
    if (note) note.style.bottom = visible ? (window.innerHeight - bar.getBoundingClientRect().top + 8) + 'px' : '';
  }

  function showBar() {
    if (!page.show()) return;
    setBar(true);
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => setBar(false), hideAfterMs);
    place();
  }

  function act(what) {
    const codes = { previous: 130, next: 129, exit: 27 };
    if (what === 'pause') page.togglePause();
    else if (what === 'fullscreen') page.toggleFullscreen();
    else if (codes[what] !== undefined) page.pushKey(codes[what]);
    place();
  }

  // One handler for mouse and touch: a tap on the bar acts, anywhere else it shows the bar, and
  // two quick taps on the picture toggle fullscreen.
  document.addEventListener('pointerup', event => {
    if (!page.show() || glimmora.state !== 'playing') return;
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
      page.pushKey(256 + Math.max(0, position));
      showBar();
      return;
    }
    const now = performance.now();
    const near = Math.abs(event.clientX - lastTap.x) < 40 && Math.abs(event.clientY - lastTap.y) < 40;
    if (now - lastTap.at < doubleTapMs && near) {
      page.toggleFullscreen();
      lastTap.at = -1e9;
      return;
    }
    lastTap = { at: now, x: event.clientX, y: event.clientY };
    showBar();
  });
  document.addEventListener('pointermove', () => { if (!bar.hidden) showBar(); });
  // The page's own layout changes (resize, fullscreen) and every picture move the overlay along.
  window.addEventListener('resize', place);
  page.onPicture(place);
  page.onPause(place);
})();
