// The browser's half of the web preference store (BrowserPreferenceStore.cpp): before the program
// starts, every record of IndexedDB's "quorvex" database is read into memory; writes update the
// memory and go to IndexedDB at once, one strict-durability transaction each, and tell the
// program when the transaction has landed (_quorvex_prefs_landed). A browser that refuses the
// database leaves `refused` set; a write it fails (quota), or does not finish in LANDING_MS,
// leaves `failed` set.
var QuorvexPreferences = {
  records: new Map(),  // "folder\n" + key -> [type, value]
  db: null,
  refused: null,
  failed: null,

  // `text` in memory from malloc, for the program to free.
  newString(text) {
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
  },

  id(folder, key) {
    return folder + "\n" + key;
  },

  load() {
    return new Promise((resolve) => {
      const refuse = (reason) => {
        if (!this.refused) this.refused = String(reason);
        resolve();
      };
      const timer = setTimeout(() => refuse("the storage did not answer"), 5000);
      const done = (reason) => {
        clearTimeout(timer);
        if (reason) refuse(reason);
        else resolve();
      };
      let request;
      try {
        if (typeof indexedDB === "undefined") return done("no IndexedDB");
        request = indexedDB.open("quorvex", 1);
      } catch (e) {
        return done(e.message || e.name);
      }
      request.onupgradeneeded = () => request.result.createObjectStore("preferences");
      request.onerror = () => done(request.error ? request.error.message : "refused");
      request.onblocked = () => done("blocked by another page of the game");
      request.onsuccess = () => {
        this.db = request.result;
        let reading;
        try {
          reading = this.db.transaction("preferences", "readonly").objectStore("preferences").openCursor();
        } catch (e) {
          return done(e.message || e.name);
        }
        reading.onerror = () => done(reading.error ? reading.error.message : "unreadable");
        reading.onsuccess = () => {
          const cursor = reading.result;
          if (!cursor) return done(null);
          this.records.set(cursor.key, cursor.value);
          cursor.continue();
        };
      };
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    });
  },

  recordsOf(folder) {
    const prefix = folder + "\n";
    const found = [];
    // (No destructuring here: the build's JavaScript minifier mangles it.)
    this.records.forEach((record, id) => {
      if (id.startsWith(prefix)) found.push([id.slice(prefix.length), record[0], record[1]]);
    });
    return found;
  },

  // A transaction that has neither completed nor failed by then counts as failed, so a browser
  // that stops answering holds nothing of the game back for long.
  LANDING_MS: 3000,

  // Runs `change` on the object store in a transaction of its own. True when the transaction
  // started: it lands (completes, fails or times out) later, once; a failure is kept.
  write(change) {
    if (!this.db) return false;
    let transaction;
    try {
      transaction = this.db.transaction("preferences", "readwrite", {durability: "strict"});
    } catch (e) {
      this.failed = this.failed || (e.name + ": " + e.message);
      return false;
    }
    let flying = true;
    const land = () => {
      if (!flying) return;
      flying = false;
      clearTimeout(timer);
      _quorvex_prefs_landed();
    };
    const fail = (reason) => {
      this.failed = this.failed || reason;
      land();
    };
    const error = () => {
      const e = transaction.error;
      fail(e ? e.name + ": " + e.message : "write refused");
    };
    const timer = setTimeout(() => fail("the storage did not answer"), this.LANDING_MS);
    transaction.oncomplete = land;
    transaction.onerror = error;
    transaction.onabort = error;
    try {
      change(transaction.objectStore("preferences"));
    } catch (e) {
      this.failed = this.failed || (e.name + ": " + e.message);
    }
    return true;
  },

  put(folder, key, type, value) {
    const id = this.id(folder, key);
    const record = [type, value];
    this.records.set(id, record);
    return this.write((store) => store.put(record, id));
  },

  remove(folder, key) {
    const id = this.id(folder, key);
    this.records.delete(id);
    return this.write((store) => store.delete(id));
  },

  clear(folder) {
    const prefix = folder + "\n";
    for (const id of [...this.records.keys()]) {
      if (id.startsWith(prefix)) this.records.delete(id);
    }
    // Keys of the folder sort from "folder\n" up to "folder\v" ("\n" + 1).
    return this.write((store) => store.delete(IDBKeyRange.bound(prefix, folder + "\u000b", false, true)));
  },
};

Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(() => {
  addRunDependency("quorvex-preferences");
  QuorvexPreferences.load().then(() => removeRunDependency("quorvex-preferences"));
});
