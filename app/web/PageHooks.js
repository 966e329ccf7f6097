// Runs inside the program's JavaScript (a --pre-js), before the program starts: what the page
// (web/page.js) offers of the running game.
//  - /dev/trace: a terminal device whose lines go to the console as "trace: {...}" (--trace).
//  - Module.quorvexFiles, {path: address}: files fetched before the program starts (--script).
//  - Module.quorvexUiReport(): the check of the UI on the screen (engine/ui/UiLayoutReport.h), in
//    window pixels; null while no game plays.
// (No destructuring: the build's JavaScript minifier mangles it.)
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(() => {
  let line = [];
  const device = FS.makedev(64, 0);
  const flush = () => {
    if (line.length > 0) out("trace: " + UTF8ArrayToString(line, 0));
    line = [];
  };
  TTY.register(device, {
    put_char(tty, value) {
      if (value === null || value === 10) flush();
      else line.push(value);
    },
    flush(tty) {
      flush();
    },
  });
  FS.mkdev("/dev/trace", device);

  const files = Module["quorvexFiles"] || {};
  Object.keys(files).forEach((path) => {
    addRunDependency("quorvex " + path);
    fetch(files[path])
      .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(response.status + " " + response.statusText)))
      .then((data) => {
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(data));
      })
      .catch((error) => err("quorvex: cannot fetch " + files[path] + ": " + error))
      .finally(() => removeRunDependency("quorvex " + path));
  });
});

Module["quorvexUiReport"] = () => JSON.parse(UTF8ToString(_quorvex_ui_report()));
