// The page's side of the canvas frontend (web_frontend.cpp): the canvas, the hidden text field
// that takes typed text and the input method's composition, and the sleep that ends at an
// input event or a deadline.
//
// What the page provides and may rely on:
//   <canvas id="canvas">  the program's screen. The program sets its backing store to
//       640 x 400 and its CSS size to the largest whole multiple that fits the window, less
//       the height of the other elements in the canvas's parent (a column: help, buttons),
//       with image-rendering: pixelated.
//   Module.dxvFilesSaved()  called (when set) each time a change to the game's files is on
//       disk: a whole file saved, a file appended to, deleted or renamed. The page writes its
//       IndexedDB folder out then (FS.syncfs(false, ...)), so a closed tab loses nothing saved.
//   Module.dxvProgramEnded(status)  called (when set) once, when the program has ended, with
//       its exit status; the canvas keeps the last screen (the page offers to play again).
//   <pre id="screen-text">  (when there) the screen's text, a line a row, as the headless text
//       dump writes it; set when it changed, at the program's prompts. The page makes it the
//       canvas's text alternative (aria-describedby) and hides it from sight.
//   Module.dxvSwitchSpeech(on)  set by the program: the page's speech switch turns the voice
//       (Web Speech) on or off; F12 does the same from the keyboard.
//   Module.dxvSpeechSwitched(on)  called (when set) once the program has started and whenever
//       the voice goes on or off, so the page's switch shows it.
//   Module.dxvSoundBlocks  counts the blocks of sound handed to WebAudio that were not
//       silent (for tests).
// Sound goes through a ScriptProcessor node, created at the first key, click or touch on the
// page (browsers allow no sound before) and suspended while the game is silent.
// The program keeps the focus in its text field; a key typed while another element of the
// page has the focus brings it back, unless that element is a text field of the page's own.
mergeInto(LibraryManager["library"], {
  $DxvWeb: {
    canvas: null,
    context: null,
    image: null,
    field: null,
    fieldDots: null, // [x, y, width, height] of the field over the picture
    texts: [],       // [kind, text, start, length]: 1 committed, 2 being composed
    wake: null,
    pending: false,
    composing: false,
    channel: null,
    audio: null,     // {rate, fill, self, context, node, samples, running}
    gesture: false,  // a key, click or touch has been seen: sound may start
    speechWanted: -1, // what the page's speech switch asked: -1 nothing, 0 off, 1 on

    // The output plays while the game has something to play, once the page may sound.
    startAudio: function () {
      var audio = DxvWeb.audio;
      if (!audio || !DxvWeb.gesture || !audio.running) {
        if (audio && audio.context && audio.context.state === 'running') audio.context.suspend();
        return;
      }
      if (!audio.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        // A device buffer of about a fifth of a second (Chromium takes 8192 frames at most):
        // the audio threads wake a few times less often than with the default 10 ms, which
        // costs the page most of its CPU while music plays; a beep comes that much later.
        audio.context = new Context({sampleRate: audio.rate, latencyHint: 0.2});
        audio.node = audio.context.createScriptProcessor(2048, 0, 1);
        audio.samples = _malloc(2048 * 4);
        audio.node.onaudioprocess = function (e) {
          var out = e.outputBuffer.getChannelData(0);
          {{{ makeDynCall('viii', 'audio.fill') }}}(audio.self, audio.samples, out.length);
          var samples = HEAPF32.subarray(audio.samples >> 2, (audio.samples >> 2) + out.length);
          out.set(samples);
          if (samples.some(function (x) { return x !== 0; })) {
            Module['dxvSoundBlocks'] = (Module['dxvSoundBlocks'] || 0) + 1;
          }
        };
        audio.node.connect(audio.context.destination);
      }
      if (audio.context.state !== 'running') audio.context.resume();
    },

    // The largest whole scale at which the canvas and the rest of its column fit the window.
    fit: function () {
      var canvas = DxvWeb.canvas;
      var others = 0;
      for (var element of canvas.parentElement.children) {
        if (element === canvas || element === DxvWeb.field) continue;
        var style = getComputedStyle(element);
        if (style.position === 'fixed' || style.position === 'absolute') continue;
        others += element.offsetHeight + parseFloat(style.marginTop) +
                  parseFloat(style.marginBottom);
      }
      var scale = Math.max(1, Math.floor(Math.min(window.innerWidth / 640,
                                                  (window.innerHeight - others) / 400)));
      canvas.style.width = 640 * scale + 'px';
      canvas.style.height = 400 * scale + 'px';
      DxvWeb.placeField();
    },

    placeField: function () {
      var field = DxvWeb.field;
      var dots = DxvWeb.fieldDots;
      if (!dots) return;
      var box = DxvWeb.canvas.getBoundingClientRect();
      var scale = box.width / 640;
      field.style.left = box.left + dots[0] * scale + 'px';
      field.style.top = box.top + dots[1] * scale + 'px';
      field.style.width = dots[2] * scale + 'px';
      field.style.height = dots[3] * scale + 'px';
      field.style.fontSize = dots[3] * scale * 0.8 + 'px';
    },

    push: function (kind, text, start, length) {
      DxvWeb.texts.push([kind, text, start, length]);
      DxvWeb.signal();
    },

    // Input arrived: the sleep ends once the browser's event is handled, never inside it.
    signal: function () {
      if (DxvWeb.wake) {
        var wake = DxvWeb.wake;
        DxvWeb.wake = null;
        Promise.resolve().then(wake);
      } else {
        DxvWeb.pending = true;
      }
    },

    ownsKeys: function (element) {
      if (!element || element === DxvWeb.field || element === document.body) return true;
      var tag = element.tagName;
      return !(tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' ||
               element.isContentEditable);
    },

    // The field holds one selected space: what is typed or composed replaces it, and with a
    // selection in place of a caret the page has no caret blinking unseen (which costs it a
    // frame at every blink).
    emptyField: function () {
      var field = DxvWeb.field;
      if (DxvWeb.composing) return;
      field.value = ' ';
      field.select();
    },

    makeField: function () {
      var field = document.createElement('input');
      field.type = 'text';
      field.autocomplete = 'off';
      field.spellcheck = false;
      field.setAttribute('autocapitalize', 'off');
      // The field has the focus all the time: a screen reader names it as the game, and reads
      // the game itself from the live region and the canvas's text alternative.
      field.setAttribute('aria-label', 'DXV');
      var style = field.style;
      style.position = 'fixed';
      style.opacity = '0';
      style.border = '0';
      style.padding = '0';
      style.margin = '0';
      style.background = 'transparent';
      style.color = 'transparent';
      style.caretColor = 'transparent';
      style.outline = 'none';
      style.zIndex = '-1';
      field.addEventListener('compositionstart', function () {
        DxvWeb.composing = true;
      });
      field.addEventListener('compositionupdate', function (e) {
        var start = Math.max(0, Math.min(field.selectionStart, e.data.length));
        var end = Math.max(start, Math.min(field.selectionEnd, e.data.length));
        DxvWeb.push(2, e.data, Array.from(e.data.slice(0, start)).length,
                    Array.from(e.data.slice(start, end)).length);
      });
      field.addEventListener('compositionend', function (e) {
        DxvWeb.composing = false;
        DxvWeb.push(2, '', 0, 0);
        if (e.data) DxvWeb.push(1, e.data, 0, 0);
        DxvWeb.emptyField();
      });
      field.addEventListener('input', function (e) {
        if (e.isComposing || DxvWeb.composing) return;
        if (e.inputType === 'insertText' && e.data) DxvWeb.push(1, e.data, 0, 0);
        DxvWeb.emptyField();
      });
      field.addEventListener('focus', DxvWeb.emptyField);
      field.addEventListener('blur', function () {
        setTimeout(function () {
          if (DxvWeb.ownsKeys(document.activeElement) &&
              document.activeElement !== field) field.focus({preventScroll: true});
        }, 0);
      });
      document.body.appendChild(field);
      return field;
    },
  },

  dxv_web_open__deps: ['$DxvWeb'],
  dxv_web_open: function () {
    if (typeof document === 'undefined') return 0;
    var canvas = document.getElementById('canvas');
    if (!canvas) return 0;
    DxvWeb.canvas = canvas;
    canvas.width = 640;
    canvas.height = 400;
    canvas.style.imageRendering = 'pixelated';
    DxvWeb.context = canvas.getContext('2d', {alpha: false});
    DxvWeb.image = DxvWeb.context.createImageData(640, 400);
    DxvWeb.field = DxvWeb.makeField();
    DxvWeb.channel = new MessageChannel();
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('pointerdown', function () {
      DxvWeb.field.focus({preventScroll: true});
    });
    var gesture = function () {
      if (DxvWeb.gesture) return;
      DxvWeb.gesture = true;
      DxvWeb.startAudio();
    };
    for (var type of ['keydown', 'pointerdown', 'touchstart']) {
      window.addEventListener(type, gesture, true);
    }
    window.addEventListener('keydown', function () {
      if (document.activeElement !== DxvWeb.field && DxvWeb.ownsKeys(document.activeElement)) {
        DxvWeb.field.focus({preventScroll: true});
      }
    }, true);
    Module['dxvSwitchSpeech'] = function (on) {
      DxvWeb.speechWanted = on ? 1 : 0;
      DxvWeb.signal();
    };
    window.addEventListener('resize', DxvWeb.fit);
    DxvWeb.fit();
    DxvWeb.field.focus({preventScroll: true});
    return 1;
  },

  dxv_web_sleep__deps: ['$DxvWeb'],
  dxv_web_sleep: function (milliseconds) {
    if (Asyncify.state === Asyncify.State.Normal && DxvWeb.pending) {
      DxvWeb.pending = false;
      milliseconds = 0;
    }
    Asyncify.handleSleep(function (wakeUp) {
      var timer = 0;
      var done = function () {
        if (timer) clearTimeout(timer);
        DxvWeb.wake = null;
        DxvWeb.channel.port1.onmessage = null;
        wakeUp();
      };
      if (milliseconds <= 0) {
        // Only the page's turn: a message comes back sooner than the shortest timer.
        DxvWeb.channel.port1.onmessage = done;
        DxvWeb.channel.port2.postMessage(0);
        return;
      }
      DxvWeb.wake = done;
      timer = setTimeout(done, milliseconds);
    });
  },

  dxv_web_wake__deps: ['$DxvWeb'],
  dxv_web_wake: function () {
    DxvWeb.signal();
  },

  dxv_web_present__deps: ['$DxvWeb'],
  dxv_web_present: function (rgba, firstRow, rows) {
    var from = firstRow * 640 * 4;
    DxvWeb.image.data.set(HEAPU8.subarray(rgba + from, rgba + from + rows * 640 * 4), from);
    DxvWeb.context.putImageData(DxvWeb.image, 0, 0, 0, firstRow, 640, rows);
  },

  dxv_web_place_field__deps: ['$DxvWeb'],
  dxv_web_place_field: function (x, y, width, height, frontEnd) {
    var field = DxvWeb.field;
    DxvWeb.fieldDots = [x, y, width, height];
    DxvWeb.placeField();
    // A password field takes no composition: the input method stays off while the program
    // keeps its front end off. A change drops what was being composed.
    var type = frontEnd ? 'text' : 'password';
    if (field.type !== type) {
      var focused = document.activeElement === field;
      field.type = type;
      DxvWeb.composing = false;
      DxvWeb.emptyField();
      if (focused) {
        field.blur();
        field.focus({preventScroll: true});
      }
    }
  },

  dxv_web_take_text__deps: ['$DxvWeb'],
  dxv_web_take_text: function (buffer, size, start, length) {
    var next = DxvWeb.texts.shift();
    if (!next) return 0;
    stringToUTF8(next[1], buffer, size);
    HEAP32[start >> 2] = next[2];
    HEAP32[length >> 2] = next[3];
    return next[0];
  },

  dxv_web_audio_open__deps: ['$DxvWeb', 'malloc'],
  dxv_web_audio_open: function (rate, fill, self) {
    DxvWeb.audio = {rate: rate, fill: fill, self: self, running: false};
  },

  dxv_web_audio_run__deps: ['$DxvWeb'],
  dxv_web_audio_run: function (running) {
    if (!DxvWeb.audio) return;
    DxvWeb.audio.running = running !== 0;
    DxvWeb.startAudio();
  },

  dxv_web_screen_text: function (text) {
    var element = document.getElementById('screen-text');
    if (element) element.textContent = UTF8ToString(text);
  },

  dxv_web_take_speech_switch__deps: ['$DxvWeb'],
  dxv_web_take_speech_switch: function () {
    var wanted = DxvWeb.speechWanted;
    DxvWeb.speechWanted = -1;
    return wanted;
  },

  dxv_web_speech_switched: function (on) {
    if (Module['dxvSpeechSwitched']) Module['dxvSpeechSwitched'](on !== 0);
  },

  dxv_web_files_changed: function () {
    if (Module['dxvFilesSaved']) Module['dxvFilesSaved']();
  },

  dxv_web_program_ended: function (status) {
    if (Module['dxvProgramEnded']) Module['dxvProgramEnded'](status);
  },
});
