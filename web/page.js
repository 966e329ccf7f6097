// The page around the game: the program's arguments from the address's query, its output to the
// console, the loading bar, sound started by the first touch, the browser's back gesture as the
// game's Escape, and the exit status in the title.
"use strict";

(function () {
  // ?autoplay&levels=1-3&seed=3 -> --autoplay --levels=1-3 --seed=3. A run that ends by itself
  // (autoplay, levels, frames) shows on the canvas as it plays (--watch) unless it is asked to be
  // headless; `trace` writes the trace to the console; `script=ADDRESS` plays the input script
  // fetched from that address.
  const files = {};
  function argumentsFromQuery() {
    const query = new URLSearchParams(location.search);
    const args = [];
    for (const [name, value] of query) {
      if (!name) continue;
      if (name === "trace" && value === "") {
        args.push("--trace=/dev/trace");
      } else if (name === "script" && value !== "") {
        files["/input/script.txt"] = new URL(value, location.href).href;
        args.push("--script=/input/script.txt");
      } else {
        args.push(value === "" ? "--" + name : "--" + name + "=" + value);
      }
    }
    const endsByItself = ["autoplay", "levels", "frames"].some((name) => query.has(name));
    // Each flag is given once: a `watch` of the address's own is not added again.
    if (endsByItself && !query.has("headless")) {
      args.push("--headless");
      if (!query.has("watch")) args.push("--watch");
    }
    return args;
  }

  // Browsers start sound only after a gesture: every audio context made is resumed by the first
  // touch, click or key, suspended while the page is hidden and resumed when it shows again.
  const audioContexts = [];
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  let gestured = false;
  if (NativeAudioContext) {
    const Tracked = class extends NativeAudioContext {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
        if (gestured && !document.hidden) this.resume();
      }
    };
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  function resumeSound() {
    for (const context of audioContexts) if (context.state === "suspended") context.resume();
  }
  function firstGesture() {
    gestured = true;
    resumeSound();
  }
  for (const type of ["pointerdown", "touchend", "mousedown", "keydown"]) {
    window.addEventListener(type, firstGesture, {capture: true, passive: true});
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      for (const context of audioContexts) if (context.state === "running") context.suspend();
    } else if (gestured) {
      resumeSound();
    }
  });

  // Nothing of the page zooms, scrolls or opens a menu under a finger.
  for (const type of ["gesturestart", "gesturechange", "dblclick", "contextmenu"]) {
    document.addEventListener(type, (event) => event.preventDefault(), {passive: false});
  }
  document.addEventListener("touchmove", (event) => event.preventDefault(), {passive: false});

  // The browser's back gesture goes back one screen in the game, as Escape does, and never
  // leaves the page: a history entry of its own is always on top.
  function sendKey(type) {
    window.dispatchEvent(new KeyboardEvent(type, {key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true}));
  }
  history.pushState({quorvex: true}, "");
  window.addEventListener("popstate", () => {
    history.pushState({quorvex: true}, "");
    sendKey("keydown");
    sendKey("keyup");
  });

  // The screen's safe area (what no notch, rounded corner or system bar covers), read off an
  // element padded by CSS env(safe-area-inset-*), in device pixels, top, right, bottom, left.
  const safeArea = document.getElementById("safe-area");
  function safeAreaInsets() {
    const style = getComputedStyle(safeArea);
    return ["Top", "Right", "Bottom", "Left"].map((side) => Math.round(parseFloat(style["padding" + side]) * devicePixelRatio));
  }
  // The game gets them on load and whenever the window changes (a rotation, a resize).
  function passSafeArea() {
    if (Module.calledRun) Module._quorvex_set_safe_area(...safeAreaInsets());
  }
  window.addEventListener("resize", passSafeArea);
  window.addEventListener("orientationchange", passSafeArea);

  // For tests and tools, in CSS pixels of the page: uiReport() is the game's check of the UI on
  // the screen (engine/ui/UiLayoutReport.h: its elements, their faults, the screen and its safe
  // area), null while no game plays; uiTree() lists those elements as
  // [{name, x, y, w, h, interactable, visible}], named by their objects as scripted taps name them.
  function toCss(rect, ratio) {
    return rect.map((value) => value / ratio);
  }
  window.quorvex = {
    // The states of the page's audio contexts ("suspended", "running"), oldest first.
    sound() {
      return audioContexts.map((context) => context.state);
    },
    uiReport() {
      if (typeof Module.quorvexUiReport !== "function" || !Module.calledRun) return null;
      const report = Module.quorvexUiReport();
      if (report === null) return null;
      const canvas = Module.canvas;
      const ratio = canvas.width / Math.max(1, canvas.getBoundingClientRect().width);
      report.screen = toCss(report.screen, ratio);
      report.safeArea = toCss(report.safeArea, ratio);
      for (const element of report.elements) element.rect = toCss(element.rect, ratio);
      return report;
    },
    uiTree() {
      const report = this.uiReport();
      if (report === null) return [];
      const [width, height] = report.screen;
      return report.elements.map((e) => {
        const [x0, y0, x1, y1] = e.rect;
        return {
          name: e.path.slice(e.path.lastIndexOf("/") + 1),
          x: x0,
          y: y0,
          w: x1 - x0,
          h: y1 - y0,
          interactable: e.takesTaps,
          visible: x1 > 0 && y1 > 0 && x0 < width && y0 < height,
        };
      });
    },
  };

  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const status = document.getElementById("status");

  window.Module = {
    arguments: argumentsFromQuery(),
    quorvexFiles: files,
    canvas: document.getElementById("canvas"),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // The packed content's download: "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (parts) {
        progress.style.width = Math.min(100, (100 * Number(parts[1])) / Math.max(1, Number(parts[2]))) + "%";
        status.textContent = "Loading…";
      } else if (text) {
        status.textContent = text.replace(/\.\.\.$/, "…");
      }
    },
    postRun: [
      () => {
        loading.classList.add("hidden");
        passSafeArea();
      },
    ],
    onExit: (code) => {
      document.title = "quorvex: exit " + code;
    },
    onAbort: (what) => {
      console.error("quorvex: stopped: " + what);
      document.title = "quorvex: exit abort";
      status.textContent = "The game stopped. Reload the page to play again.";
      loading.classList.remove("hidden");
    },
  };

  // The offline copy (sw.js). On a visit the page first asks the server for a newer build; one
  // that installs takes over before anything of the game loads (the page reloads into it), so a
  // new build plays on the next visit and no page mixes two. Offline, or when the server is slow
  // to answer, the page plays the copy it has.
  function loadGame() {
    const script = document.createElement("script");
    script.src = "quorvex.js";
    script.async = true;
    document.body.appendChild(script);
  }
  function within(ms, promise) {
    return Promise.race([promise, new Promise((resolve, reject) => setTimeout(() => reject(new Error("timed out")), ms))]);
  }
  // Resolves true once `worker` has installed, false if it failed.
  function installed(worker) {
    return new Promise((resolve) => {
      const check = () => {
        if (worker.state === "installed" || worker.state === "activated") resolve(true);
        else if (worker.state === "redundant") resolve(false);
      };
      worker.addEventListener("statechange", check);
      check();
    });
  }
  function takeOver(worker) {
    return new Promise((resolve) => {
      navigator.serviceWorker.addEventListener("controllerchange", resolve, {once: true});
      worker.postMessage("activate");
    }).then(() => location.reload());
  }
  async function start() {
    const registration = await navigator.serviceWorker.register("sw.js");
    if (navigator.serviceWorker.controller) {
      await within(3000, registration.update()).catch(() => {});
      const next = registration.installing || registration.waiting;
      if (next) status.textContent = "Updating…";
      if (next && (await installed(next)) && registration.waiting) return takeOver(registration.waiting);
    }
    loadGame();
  }
  if (!("serviceWorker" in navigator)) {
    loadGame();
  } else {
    start().catch((error) => {
      console.warn("quorvex: no offline copy: " + error.message);
      loadGame();
    });
  }
})();
