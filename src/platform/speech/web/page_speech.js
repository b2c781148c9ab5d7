// The page's side of the narrator's outputs (page_speech.cpp).
//
// What the page provides and may rely on:
//   <div id="speech" aria-live="polite">  the live region: each utterance is added to it as a
//       paragraph of its own, so the browser's screen reader reads it once, in turn; only the
//       last few are kept. The page hides it from sight, not from the screen reader.
// The voice is the browser's Web Speech (speechSynthesis), in Japanese (lang ja-JP), with a
// Japanese voice when the browser lists one. An utterance said after a key press cancels what
// is still being spoken; others queue. An utterance is being spoken until the browser reports
// its end or an error (a browser speaks only after the player's first key or click on the page).
mergeInto(LibraryManager["library"], {
  $DxvSpeech: {
    kept: 20,       // utterances left in the live region
    voice: null,    // the Japanese voice, once the browser has listed its voices
    given: [],      // utterances handed to the browser and not yet ended
    lastGiven: 0,   // when the last one was handed over (performance.now())
    // A browser that never reports the end must not hold the game for ever.
    longest: 60000,

    chooseVoice: function () {
      var best = null;
      var bestRank = -1;
      for (var voice of speechSynthesis.getVoices()) {
        var lang = voice.lang.replace('_', '-').toLowerCase();
        if (lang !== 'ja' && !lang.startsWith('ja-')) continue;
        var rank = (lang === 'ja-jp' ? 2 : 0) + (voice.localService ? 1 : 0);
        if (rank > bestRank) {
          best = voice;
          bestRank = rank;
        }
      }
      DxvSpeech.voice = best;
    },
  },

  dxv_web_announce__deps: ['$DxvSpeech'],
  dxv_web_announce: function (text) {
    var region = document.getElementById('speech');
    if (!region) return;
    var line = document.createElement('p');
    line.textContent = UTF8ToString(text);
    region.append(line);
    while (region.childElementCount > DxvSpeech.kept) region.firstElementChild.remove();
  },

  dxv_web_speech_open__deps: ['$DxvSpeech'],
  dxv_web_speech_open: function () {
    if (typeof speechSynthesis === 'undefined' || typeof SpeechSynthesisUtterance === 'undefined') {
      return 0;
    }
    DxvSpeech.chooseVoice();
    speechSynthesis.addEventListener('voiceschanged', DxvSpeech.chooseVoice);
    return 1;
  },

  dxv_web_speak__deps: ['$DxvSpeech'],
  dxv_web_speak: function (text, interrupt) {
    if (interrupt) {
      speechSynthesis.cancel();
      DxvSpeech.given = [];
    }
    var utterance = new SpeechSynthesisUtterance(UTF8ToString(text));
    utterance.lang = 'ja-JP';
    if (DxvSpeech.voice) utterance.voice = DxvSpeech.voice;
    // Held until it ends: the browser drops the events of an utterance nothing refers to.
    var done = function () {
      DxvSpeech.given = DxvSpeech.given.filter(function (u) { return u !== utterance; });
    };
    utterance.onend = done;
    utterance.onerror = done;
    DxvSpeech.given.push(utterance);
    DxvSpeech.lastGiven = performance.now();
    speechSynthesis.speak(utterance);
  },

  dxv_web_speaking__deps: ['$DxvSpeech'],
  dxv_web_speaking: function () {
    return DxvSpeech.given.length > 0 &&
           performance.now() - DxvSpeech.lastGiven < DxvSpeech.longest ? 1 : 0;
  },
});
