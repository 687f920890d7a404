// The page's engine: floseq compiled to WebAssembly, run in this worker so
// that a long run never holds up the page. The page ends a run that it no
// longer wants by ending the worker and starting another.
//
// Exact tears (TEAR=EXACT) are proven with HiGHS (highs.js and highs.wasm,
// from the npm package "highs"), which the engine calls synchronously as
// Module.highs (web/src/highs_covering.cpp). It is loaded for the first run
// whose text names EXACT at all, so that other runs never load it.
//
// Messages from the page:
//   {type: "run", id, name, bytes, module, highsModule}
//     runs floseq on the file NAME holding BYTES (a Uint8Array); MODULE is the
//     compiled floseq_engine.wasm, or null to fetch it here; HIGHSMODULE the
//     compiled highs.wasm, or null to fetch it here when it is needed.
// Messages to the page:
//   {type: "progress", id, stage, group, groupBlocks, loops, trial, pass,
//    proof}
//     what the run is doing (the stages of floseq's status line), at most
//     ten times a second; PROOF, while exact tears prove a group (stage 6):
//     {piece, pieces, loops, bound, best, seconds, budget};
//   {type: "done", id, status, report, errors, json, dot, groupsDot, messages,
//    ms, extraMs}
//     the run's exit status, its report and messages (the bytes floseq
//     writes to standard output and standard error), the JSON document and
//     the DOT pictures of floseq-dot and floseq-dot --groups (all five as
//     Uint8Arrays, handed over without a copy), the reader's messages as
//     [{line, text}] (line 0: about the whole file), the time of the run
//     in ms and, of it, the time spent on the JSON and the pictures;
//   {type: "failed", id, message}
//     the engine stopped (out of memory, or a fault).
"use strict";
importScripts("floseq_engine.js");

let engine = null;
let currentId = 0;
let highs = null;  // the loaded HiGHS, once a run needed it

// Whether the flowsheet BYTES may ask for exact tears: any spelling of EXACT.
function mayAskExact(bytes) {
  return /exact/i.test(new TextDecoder("latin1").decode(bytes));
}

async function loadHighs(module) {
  importScripts("highs.js");
  const load = self.Module;  // highs.js's loader
  const settings = {print() {}, printErr() {}};
  if (module) {
    settings.instantiateWasm = (imports, done) => {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
      return {};
    };
  }
  return load(settings);
}

function startEngine(module) {
  const settings = {
    print() {},
    printErr() {},
    onProgress(stage, group, groupBlocks, loops, trial, pass, piece, pieces, proofLoops, bound, best,
               seconds, budget) {
      const proof = {piece, pieces, loops: proofLoops, bound, best, seconds, budget};
      postMessage({type: "progress", id: currentId, stage, group, groupBlocks, loops, trial, pass, proof});
    },
  };
  if (module) {
    settings.instantiateWasm = (imports, done) => {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
      return {};
    };
  }
  return createFloseqEngine(settings);
}

// The messages file of a run: for each message "LINE LENGTH\n", then LENGTH
// bytes of text and a line feed.
function readMessages(bytes) {
  const decoder = new TextDecoder();
  const out = [];
  let at = 0;
  while (at < bytes.length) {
    const end = bytes.indexOf(10, at);
    if (end < 0) break;
    const [line, length] = decoder.decode(bytes.subarray(at, end)).split(" ").map(Number);
    out.push({line, text: decoder.decode(bytes.subarray(end + 1, end + 1 + length))});
    at = end + 1 + length + 1;
  }
  return out;
}

function runOnce(m) {
  const FS = engine.FS;
  for (const dir of ["/run", "/run/in", "/run/out"]) {
    if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
  }
  for (const old of FS.readdir("/run/in")) {
    if (old !== "." && old !== "..") FS.unlink("/run/in/" + old);
  }
  const path = "/run/in/" + m.name;
  FS.writeFile(path, m.bytes);
  const started = performance.now();
  const status = engine.ccall("pageRun", "number", ["string", "string"], [path, "/run/out"]);
  const ms = performance.now() - started;
  const extraMs = engine.ccall("pageExtraMs", "number", [], []);
  const read = (name) => FS.readFile("/run/out/" + name);
  const report = read("report.txt"), errors = read("errors.txt");
  const decoder = new TextDecoder();
  const result = {
    type: "done", id: m.id, status, report, errors, ms, extraMs,
    json: read("result.json"), dot: read("picture.dot"), groupsDot: read("groups.dot"),
    messages: readMessages(read("messages.txt")),
  };
  postMessage(result, [report, errors, result.json, result.dot, result.groupsDot].map((b) => b.buffer));
}

self.onmessage = async (event) => {
  const m = event.data;
  if (m.type !== "run") return;
  currentId = m.id;
  try {
    if (!engine) engine = await startEngine(m.module);
    if (!highs && mayAskExact(m.bytes)) {
      try {
        highs = await loadHighs(m.highsModule);
      } catch (e) {
        highs = null;  // exact tears then say that the solver is missing
      }
    }
    engine.highs = highs;
    runOnce(m);
  } catch (e) {
    engine = null;  // an engine that stopped halfway is not used again
    postMessage({type: "failed", id: m.id, message: String(e && e.message ? e.message : e)});
  }
};
