// The floseq page: the flowsheet text with its line numbers and the reader's
// messages, the settings that edit its keyword lines, and the results of
// the engine's worker in tabs. Everything it loads comes from its own folder.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const text = $("text"), gutter = $("gutter"), status = $("status");
  const encoder = new TextEncoder(), decoder = new TextDecoder();

  // ---------------------------------------------------------------------
  // The engine: a worker per run at a time. A new run while one goes on
  // ends that worker and starts another (a run cannot be stopped halfway).
  let wasmModule = null;
  let worker = null, running = 0, runCount = 0;
  // The last answer: {status, report, errors, json, dot, messages, ms,
  // result (the parsed JSON or null), text (what ran), name}.
  let last = null;
  // Raw bytes of an opened file that is not UTF-8, run as they are until
  // the text is edited.
  let rawBytes = null;
  let fileName = "flowsheet.txt";
  const waiting = [];  // callbacks for the next answer (page API)

  const compiled = (async () => {
    try {
      const response = await fetch("floseq_engine.wasm");
      wasmModule = await WebAssembly.compile(await response.arrayBuffer());
    } catch (e) {
      wasmModule = null;  // the worker fetches it itself
    }
  })();

  // HiGHS, the solver of exact tears, compiled once for every worker, when a
  // text first names EXACT (the worker loads it only then, too).
  let highsModule = null, highsCompiled = null;
  function compileHighs() {
    if (!highsCompiled) {
      highsCompiled = (async () => {
        try {
          const response = await fetch("highs.wasm");
          highsModule = await WebAssembly.compile(await response.arrayBuffer());
        } catch (e) {
          highsModule = null;  // the worker fetches it itself
        }
      })();
    }
    return highsCompiled;
  }

  function startWorker() {
    worker = new Worker("engine_worker.js");
    worker.onmessage = (event) => onEngineMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      onEngineMessage({type: "failed", id: running, message: event.message || "the engine could not start"});
    };
  }

  const STAGES = {
    1: () => "reading the input file",
    2: () => "sequencing",
    3: (p) => `loop count, group ${p.group} (${p.groupBlocks} blocks), ${p.loops} loops`,
    4: (p) => `tear search, group ${p.group} (${p.groupBlocks} blocks), trial ${p.trial}, pass ${p.pass}`,
    5: () => "writing the report",
    6: (p) => {
      const q = p.proof || {};
      let line = `exact tears, group ${p.group}`;
      if (q.pieces > 1 && q.piece >= 1) line += `, piece ${q.piece} of ${q.pieces}`;
      if (q.piece >= 1) line += `, ${q.loops} loops, bound ${q.bound}, best ${q.best}`;
      const tenths = (v) => (Math.floor(v * 10) / 10).toFixed(1);
      return line + `, ${tenths(q.seconds)} s of ${tenths(q.budget)} s`;
    },
  };

  function showStatus(message, failed) {
    status.textContent = message;
    status.classList.toggle("failed", !!failed);
  }

  async function run() {
    const id = ++runCount;
    const bytes = rawBytes ? rawBytes.slice() : encoder.encode(text.value);
    const ran = text.value;
    if (running && worker) {
      worker.terminate();
      worker = null;
    }
    running = id;
    showStatus("floseq: starting…");
    await compiled;
    if (/exact/i.test(decoder.decode(bytes))) await compileHighs();
    if (running !== id) return;  // a later run came meanwhile
    if (!worker) startWorker();
    runText.set(id, ran);
    worker.postMessage({type: "run", id, name: fileName, bytes, module: wasmModule, highsModule});
  }
  const runText = new Map();

  function onEngineMessage(m) {
    if (m.id !== running) return;
    if (m.type === "progress") {
      const describe = STAGES[m.stage] || STAGES[2];
      showStatus("floseq: " + describe(m));
      return;
    }
    running = 0;
    const ran = runText.get(m.id);
    runText.clear();
    if (m.type === "failed") {
      worker.terminate();
      worker = null;
      showStatus(" Not enough memory, or the engine failed: " + m.message, true);
      finish(null);
      return;
    }
    let result = null;
    const json = decoder.decode(m.json);
    try {
      result = json ? JSON.parse(json) : null;
    } catch (e) {
      result = null;
    }
    // The pictures' text is decoded when it is drawn.
    last = {...m, json, jsonBytes: m.json, result, text: ran, name: fileName};
    showResults(last);
    finish(last);
  }

  function finish(answer) {
    const callbacks = waiting.splice(0);
    for (const cb of callbacks) cb(answer);
  }

  // ---------------------------------------------------------------------
  // The text: line numbers, messages beside their lines, marks.
  let messageLines = new Map();  // line -> [message texts]
  let litLine = 0;

  function lineCount() {
    let n = 1;
    for (let i = text.value.indexOf("\n"); i >= 0; i = text.value.indexOf("\n", i + 1)) n++;
    return n;
  }

  function drawGutter() {
    const n = lineCount();
    const parts = [];
    for (let i = 1; i <= n; i++) {
      const bad = messageLines.has(i), lit = i === litLine;
      if (bad || lit) {
        const title = bad ? messageLines.get(i).join("\n").replace(/"/g, "&quot;").replace(/</g, "&lt;") : "";
        parts.push(`<span class="${bad ? "bad" : ""}${lit ? " lit" : ""}" title="${title}">${i}</span>`);
      } else {
        parts.push(String(i));
      }
    }
    gutter.innerHTML = parts.join("\n") + "\n";
    gutter.scrollTop = text.scrollTop;
  }

  text.addEventListener("scroll", () => { gutter.scrollTop = text.scrollTop; });

  // The messages of the line the caret stands on, under the text.
  function showCaretMessages() {
    const line = text.value.slice(0, text.selectionStart).split("\n").length;
    const here = messageLines.get(line);
    $("line-message").textContent = here ? here.map((m) => `line ${line}:${m}`).join("\n") : "";
  }
  for (const event of ["keyup", "click", "focus", "select"]) text.addEventListener(event, showCaretMessages);

  // Selects line LINE of the text and scrolls it into view.
  function showLine(line) {
    const lines = text.value.split("\n");
    if (line < 1 || line > lines.length) return;
    let start = 0;
    for (let i = 0; i < line - 1; i++) start += lines[i].length + 1;
    text.focus();
    text.setSelectionRange(start, start + lines[line - 1].length);
    const lh = parseFloat(getComputedStyle(text).lineHeight) || 20;
    text.scrollTop = Math.max(0, (line - 3) * lh);
    litLine = line;
    drawGutter();
  }

  function showMessages(messages) {
    messageLines = new Map();
    const list = $("messages");
    list.textContent = "";
    for (const msg of messages) {
      if (msg.line > 0) {
        if (!messageLines.has(msg.line)) messageLines.set(msg.line, []);
        messageLines.get(msg.line).push(msg.text);
      }
      const item = document.createElement("li");
      const button = document.createElement("button");
      button.type = "button";
      const where = document.createElement("span");
      where.className = "where";
      where.textContent = msg.line > 0 ? `line ${msg.line}: ` : "whole file: ";
      button.append(where, msg.text.replace(/^ /, ""));
      if (msg.line > 0) button.addEventListener("click", () => showLine(msg.line));
      item.append(button);
      list.append(item);
    }
    if (!messages.length) {
      const none = document.createElement("li");
      none.className = "none";
      none.textContent = "None.";
      list.append(none);
    }
    drawGutter();
    showCaretMessages();
  }

  // The lines of the text as the reader sees them: for each stream (by
  // number, from 1) the line it stands on.
  function streamLines(source) {
    const out = [0];
    const lines = source.split("\n");
    for (let i = 0; i < lines.length; i++) {
      const line = lines[i].replace(/\r$/, "");
      if (line[0] === "#" || line[0] === ";" || line.trim() === "") continue;
      const first = line.trim().split(/\s+/)[0].toUpperCase();
      if (first === "PARAM:" || first === "OPTION:" || first === "UTEAR:") continue;
      out.push(i + 1);
    }
    return out;
  }

  // ---------------------------------------------------------------------
  // The settings: they show and edit the keyword lines of the text.
  const PARAM_SLOTS = 5;

  function tokensOf(line) { return line.trim().split(/\s+/); }
  function keyword(line) { return (tokensOf(line)[0] || "").toUpperCase(); }
  function isKeywordLine(line, word) {
    return line[0] !== "#" && line[0] !== ";" && keyword(line) === word;
  }

  function readSettings(source) {
    const params = new Array(PARAM_SLOTS).fill("");
    let respect = false, exact = false, tearTime = "";
    for (const raw of source.split("\n")) {
      const line = raw.replace(/\r$/, "");
      if (isKeywordLine(line, "PARAM:")) {
        const t = tokensOf(line).slice(1, 11);
        for (let k = 0; k < PARAM_SLOTS && k < t.length; k++) if (t[k][0] !== "*") params[k] = t[k];
      } else if (isKeywordLine(line, "OPTION:")) {
        for (const t of tokensOf(line).slice(1, 11)) {
          const u = t.toUpperCase();
          if (u.startsWith("CASE=R")) respect = true;
          if (u === "TEAR=EXACT") exact = true;
          if (u.startsWith("TEARTIME=")) tearTime = t.slice(9);
        }
      }
    }
    return {params, respect, exact, tearTime};
  }

  function showSettings() {
    const s = readSettings(text.value);
    for (let k = 0; k < PARAM_SLOTS; k++) {
      const input = $("param-" + (k + 1));
      if (document.activeElement !== input) input.value = s.params[k];
    }
    $("case").value = s.respect ? "respect" : "ignore";
    $("exact").checked = s.exact;
    if (document.activeElement !== $("teartime")) $("teartime").value = s.tearTime;
  }

  // Puts VALUE (empty: "*") in slot K (0-based) of the last PARAM: line, or
  // of a new one at the top.
  function setParam(k, value) {
    const lines = text.value.split("\n");
    let at = -1;
    for (let i = 0; i < lines.length; i++) if (isKeywordLine(lines[i], "PARAM:")) at = i;
    if (at < 0) {
      if (value === "") return;
      lines.unshift("PARAM: * * * * *");
      at = 0;
    }
    const cr = lines[at].endsWith("\r") ? "\r" : "";
    const t = tokensOf(lines[at].replace(/\r$/, ""));
    while (t.length < k + 2) t.push("*");
    t[k + 1] = value === "" ? "*" : value;
    lines[at] = t.join(" ") + cr;
    replaceText(lines.join("\n"));
  }

  // Removes from every OPTION: line the tokens MATCH accepts; a line left
  // without tokens goes.
  function dropOption(lines, match) {
    const out = [];
    for (const line of lines) {
      if (!isKeywordLine(line.replace(/\r$/, ""), "OPTION:")) {
        out.push(line);
        continue;
      }
      const cr = line.endsWith("\r") ? "\r" : "";
      const t = tokensOf(line.replace(/\r$/, ""));
      const kept = [t[0], ...t.slice(1).filter((x) => !match(x.toUpperCase()))];
      if (kept.length > 1) out.push(kept.join(" ") + cr);
      else if (kept.length === t.length) out.push(line);
    }
    return out;
  }

  function setOption(token, on, match) {
    let lines = dropOption(text.value.split("\n"), match);
    if (on) lines.unshift("OPTION: " + token);
    replaceText(lines.join("\n"));
  }

  for (let k = 0; k < PARAM_SLOTS; k++) {
    $("param-" + (k + 1)).addEventListener("change", (e) => setParam(k, e.target.value.trim()));
  }
  $("case").addEventListener("change", (e) =>
    setOption("CASE=RESPECT", e.target.value === "respect", (u) => u.startsWith("CASE=")));
  $("exact").addEventListener("change", (e) =>
    setOption("TEAR=EXACT", e.target.checked, (u) => u === "TEAR=EXACT"));
  $("teartime").addEventListener("change", (e) => {
    const v = e.target.value.trim();
    setOption("TEARTIME=" + v, v !== "", (u) => u.startsWith("TEARTIME="));
  });

  // ---------------------------------------------------------------------
  // Text changes: the address, the settings, the gutter and a new run.
  let runTimer = 0, hashTimer = 0;

  function replaceText(value, opts = {}) {
    text.value = value;
    textChanged(opts);
  }

  function textChanged(opts = {}) {
    if (!opts.keepRaw) rawBytes = null;
    litLine = 0;
    showSettings();
    drawGutter();
    clearTimeout(hashTimer);
    hashTimer = setTimeout(writeAddress, opts.now ? 0 : 300);
    clearTimeout(runTimer);
    if (opts.now) run();
    else runTimer = setTimeout(run, 300);
  }

  text.addEventListener("input", () => textChanged());

  let writtenHash = "";
  function writeAddress() {
    writtenHash = "#text=" + encodeURIComponent(text.value);
    history.replaceState(null, "", writtenHash);
  }

  function readAddress() {
    const hash = location.hash;
    if (!hash.startsWith("#text=") || hash === writtenHash) return false;
    let value;
    try {
      value = decodeURIComponent(hash.slice(6));
    } catch (e) {
      value = hash.slice(6);
    }
    writtenHash = hash;
    fileName = "flowsheet.txt";
    replaceText(value, {now: true});
    return true;
  }
  window.addEventListener("hashchange", readAddress);

  // ---------------------------------------------------------------------
  // Files: open, drop, examples.
  function loadBytes(name, bytes) {
    fileName = name.replace(/[\/\\]/g, "_") || "flowsheet.txt";
    let value;
    try {
      value = new TextDecoder("utf-8", {fatal: true}).decode(bytes);
      rawBytes = null;
    } catch (e) {
      value = decoder.decode(bytes);
      rawBytes = bytes;
    }
    text.value = value;
    textChanged({keepRaw: !!rawBytes, now: true});
    if (rawBytes) showStatus("floseq: the file is not UTF-8; it runs as read until it is edited");
  }

  async function loadFile(file) {
    loadBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  $("open-file").addEventListener("change", (e) => {
    if (e.target.files.length) loadFile(e.target.files[0]);
    e.target.value = "";
  });
  const drop = $("drop-zone");
  drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("dragging"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("dragging"));
  drop.addEventListener("drop", (e) => {
    e.preventDefault();
    drop.classList.remove("dragging");
    if (e.dataTransfer.files.length) loadFile(e.dataTransfer.files[0]);
  });

  async function loadExample(name) {
    const response = await fetch("examples/" + encodeURIComponent(name));
    loadBytes(name, new Uint8Array(await response.arrayBuffer()));
  }
  $("examples").addEventListener("change", (e) => { if (e.target.value) loadExample(e.target.value); });

  const examplesListed = (async () => {
    try {
      const names = await (await fetch("examples/index.json")).json();
      for (const name of names) {
        const option = document.createElement("option");
        option.value = option.textContent = name;
        $("examples").append(option);
      }
      return names;
    } catch (e) {
      return [];
    }
  })();

  $("run").addEventListener("click", () => { clearTimeout(runTimer); run(); });

  // ---------------------------------------------------------------------
  // Tabs.
  const tabs = [...document.querySelectorAll("[role=tab]")];
  function selectTab(tab, focus) {
    for (const t of tabs) {
      const on = t === tab;
      t.setAttribute("aria-selected", on);
      t.tabIndex = on ? 0 : -1;
      $(t.getAttribute("aria-controls")).hidden = !on;
    }
    if (focus) tab.focus();
    if (tab.id === "tab-picture") drawPicture();
    fillTextTabs();
  }

  // The report and the JSON in their tabs, written when shown: their first
  // SHOWN_TEXT characters, the rest on asking (a long text takes the page a
  // while to lay out; the downloads hold it all).
  const SHOWN_TEXT = 30000;
  function fillTextTabs() {
    if (!last) return;
    if (!$("panel-report").hidden && !$("report").textContent) fillText("report", decoder.decode(last.report));
    if (!$("panel-json").hidden && !$("json").textContent) fillText("json", last.json);
  }
  function fillText(id, value) {
    const pre = $(id);
    const more = $(id + "-more");
    pre.textContent = value.length > SHOWN_TEXT ? value.slice(0, SHOWN_TEXT) : value;
    more.hidden = value.length <= SHOWN_TEXT;
    more.textContent = `Show all ${Math.ceil(value.length / 1000)} kB`;
    more.onclick = () => {
      pre.textContent = value;
      more.hidden = true;
    };
  }
  tabs.forEach((tab, i) => {
    tab.addEventListener("click", () => selectTab(tab));
    tab.addEventListener("keydown", (e) => {
      const step = {ArrowRight: 1, ArrowLeft: -1}[e.key];
      if (step) selectTab(tabs[(i + step + tabs.length) % tabs.length], true);
      else if (e.key === "Home") selectTab(tabs[0], true);
      else if (e.key === "End") selectTab(tabs[tabs.length - 1], true);
      else return;
      e.preventDefault();
    });
  });
  const pictureShown = () => !$("panel-picture").hidden;

  // ---------------------------------------------------------------------
  // Results.
  function showResults(r) {
    showMessages(r.messages);
    // The report and the JSON are written into their tabs when shown.
    $("report").textContent = "";
    $("json").textContent = "";
    $("report-more").hidden = $("json-more").hidden = true;
    fillTextTabs();
    drawTable(r);
    picture = {svg: null, drawing: 0};
    $("picture").textContent = "";
    if (pictureShown()) drawPicture();
    const res = r.result;
    if (r.status === 0 && res) {
      showStatus(`floseq: ${counted(res.counts.groups, "group")}, ${counted(res.counts.blocks, "block")}, ` +
                 `${counted(res.counts.streams, "stream")}, ${counted(res.counts.tears, "tear")} (${Math.round(r.ms)} ms)`);
    } else {
      showStatus(`floseq: ended with status ${r.status}` + (r.messages.length ? "; see the reader messages" : ""),
                 true);
    }
  }

  const counted = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;

  function nameSpan(kind, name, extra) {
    const span = document.createElement("span");
    span.className = "name";
    span.dataset.kind = kind;
    span.dataset.name = name;
    span.textContent = name;
    span.tabIndex = 0;
    span.setAttribute("role", "button");
    if (extra) span.title = extra;
    return span;
  }

  function drawTable(r) {
    const body = document.querySelector("#groups tbody");
    body.textContent = "";
    const res = r.result;
    if (!res) {
      $("summary").textContent = "No result.";
      return;
    }
    $("summary").textContent = `${counted(res.counts.groups, "group")}, ${counted(res.counts.blocks, "block")}, ` +
      `${counted(res.counts.streams, "stream")}, ${counted(res.counts.tears, "tear stream")}.`;
    const rows = document.createDocumentFragment();
    for (const g of res.groups) {
      const tr = document.createElement("tr");
      const cell = (content) => {
        const td = document.createElement("td");
        if (typeof content === "string") td.textContent = content;
        else if (content) td.append(content);
        tr.append(td);
        return td;
      };
      const th = document.createElement("th");
      th.scope = "row";
      th.textContent = g.number;
      tr.append(th);
      cell(g.first === g.last ? String(g.first) : `${g.first}–${g.last}`);
      const blocks = document.createElement("ol");
      blocks.dataset.group = g.number;
      addBlocks(blocks, g, SHOWN_BLOCKS);
      const td = cell(blocks);
      if (g.blocks.length > SHOWN_BLOCKS) {
        const more = document.createElement("button");
        more.type = "button";
        more.className = "more";
        more.textContent = `Show all ${g.blocks.length} blocks`;
        more.addEventListener("click", () => showAllBlocks(g.number));
        td.append(more);
      }
      const tears = document.createElement("ol");
      for (const m of g.tear_streams) {
        const s = res.streams[m - 1];
        const li = document.createElement("li");
        const w = document.createElement("span");
        w.className = "weight";
        const working = s.working_weight !== undefined;
        w.textContent = working ? ` (${s.weight}; working ${s.working_weight})` : ` (${s.weight})`;
        if (working) w.title = `weight as read ${s.weight}, working weight ${s.working_weight}, loops ${s.loops}`;
        li.append(nameSpan("stream", s.name, `stream ${s.number}`), w);
        li.firstChild.dataset.number = s.number;
        tears.append(li);
      }
      cell(g.tears.length ? tears : "none");
      if (g.tear_weight !== undefined) {
        const gap = g.gap !== undefined ? g.gap
          : Math.ceil((g.tear_weight > 0 ? (g.tear_weight - g.lower_bound) / g.tear_weight : 0) * 1000) / 10;
        const td = cell(g.optimal ? `optimal (${g.tear_weight})`
                                  : `${gap.toFixed(1)}% (${g.tear_weight}, bound ${g.lower_bound})`);
        if (g.optimal) td.className = "optimal";
      } else {
        cell("—");
      }
      rows.append(tr);
    }
    body.append(rows);
  }

  // A group's first SHOWN_BLOCKS blocks are listed at once, the rest on
  // asking (or when one of them is looked for): a list of thousands of
  // blocks takes the page a while to lay out.
  const SHOWN_BLOCKS = 300;

  function addBlocks(list, g, upTo) {
    const items = document.createDocumentFragment();
    for (let i = list.children.length; i < Math.min(upTo, g.blocks.length); i++) {
      const li = document.createElement("li");
      const pos = document.createElement("span");
      pos.className = "pos";
      pos.textContent = g.first + i;
      li.append(pos, nameSpan("block", g.blocks[i]));
      items.append(li);
    }
    list.append(items);
  }

  function showAllBlocks(number) {
    const list = document.querySelector(`#groups ol[data-group="${number}"]`);
    if (!list || !last || !last.result) return;
    addBlocks(list, last.result.groups[number - 1], Infinity);
    const more = list.parentElement.querySelector("button.more");
    if (more) more.remove();
  }

  document.querySelector("#groups").addEventListener("click", (e) => {
    const span = e.target.closest(".name");
    if (span) findName(span.dataset.kind, span.dataset.name, Number(span.dataset.number) || 0);
  });
  document.querySelector("#groups").addEventListener("keydown", (e) => {
    if ((e.key === "Enter" || e.key === " ") && e.target.classList.contains("name")) {
      e.preventDefault();
      e.target.click();
    }
  });

  // Marks block or stream NAME in the table, the picture and the text.
  function findName(kind, name, number) {
    for (const el of document.querySelectorAll("#groups .name.lit")) el.classList.remove("lit");
    if (kind === "block" && last && last.result) {
      const g = last.result.groups.find((x) => x.blocks.indexOf(name) >= SHOWN_BLOCKS);
      if (g) showAllBlocks(g.number);
    }
    let first = null;
    for (const el of document.querySelectorAll("#groups .name")) {
      if (el.dataset.kind === kind && el.dataset.name === name) {
        el.classList.add("lit");
        first = first || el;
      }
    }
    if (first) first.scrollIntoView({block: "nearest"});
    markInPicture(kind, name);
    if (!last || !last.result) return;
    const lines = streamLines(last.text);
    const streams = last.result.streams;
    let stream = 0;
    if (kind === "stream") {
      stream = number || (streams.find((s) => s.name === name) || {}).number || 0;
    } else {
      stream = (streams.find((s) => s.source === name || s.destination === name) || {}).number || 0;
    }
    if (stream && lines[stream]) {
      const keep = document.activeElement;
      showLine(lines[stream]);
      if (keep && keep !== text) keep.focus({preventScroll: true});
    }
  }

  // ---------------------------------------------------------------------
  // The picture: a DOT-producing view, drawn by Graphviz in its worker.
  // Each view takes the last answer and gives the DOT text to draw.
  const VIEWS = [
    {id: "default", label: "Blocks in calculation order (floseq-dot)", dot: (r) => decoder.decode(r.dot)},
    {id: "groups", label: "Groups (floseq-dot --groups)", dot: (r) => decoder.decode(r.groupsDot)},
  ];
  for (const v of VIEWS) {
    const option = document.createElement("option");
    option.value = v.id;
    option.textContent = v.label;
    $("view").append(option);
  }
  $("view").addEventListener("change", () => { picture = {svg: null, drawing: 0}; drawPicture(); });

  let picture = {svg: null, drawing: 0};
  let pictureWorker = null, pictureCount = 0;

  function drawPicture() {
    if (!last || !last.result || picture.svg || picture.drawing) return picture.done;
    const view = VIEWS.find((v) => v.id === $("view").value) || VIEWS[0];
    const dot = view.dot(last);
    if (pictureWorker) pictureWorker.terminate();
    pictureWorker = new Worker("picture_worker.js");
    const id = ++pictureCount;
    picture.drawing = id;
    $("picture-status").textContent = "Drawing…";
    picture.done = new Promise((resolve) => {
      pictureWorker.onmessage = (event) => {
        if (event.data.id !== id || picture.drawing !== id) return resolve(null);
        picture.drawing = 0;
        pictureWorker.terminate();
        pictureWorker = null;
        if (event.data.error) {
          $("picture-status").textContent = "The picture could not be drawn: " + event.data.error;
          return resolve(null);
        }
        picture.svg = event.data.svg;
        showSvg(event.data.svg);
        $("picture-status").textContent = "";
        resolve(picture.svg);
      };
    });
    pictureWorker.postMessage({id, dot});
    return picture.done;
  }

  let viewBox = null, fullBox = null;
  function showSvg(svgText) {
    const holder = $("picture");
    const doc = new DOMParser().parseFromString(svgText, "image/svg+xml");
    const svg = document.importNode(doc.documentElement, true);
    svg.removeAttribute("width");
    svg.removeAttribute("height");
    holder.textContent = "";
    holder.append(svg);
    const vb = svg.viewBox.baseVal;
    fullBox = {x: vb.x, y: vb.y, w: vb.width, h: vb.height};
    viewBox = {...fullBox};
    svg.setAttribute("preserveAspectRatio", "xMidYMid meet");
  }

  function applyViewBox() {
    const svg = $("picture").querySelector("svg");
    if (svg && viewBox) svg.setAttribute("viewBox", `${viewBox.x} ${viewBox.y} ${viewBox.w} ${viewBox.h}`);
  }
  function zoom(factor, cx, cy) {
    if (!viewBox) return;
    cx = cx === undefined ? viewBox.x + viewBox.w / 2 : cx;
    cy = cy === undefined ? viewBox.y + viewBox.h / 2 : cy;
    viewBox = {x: cx - (cx - viewBox.x) * factor, y: cy - (cy - viewBox.y) * factor,
               w: viewBox.w * factor, h: viewBox.h * factor};
    applyViewBox();
  }
  $("zoom-in").addEventListener("click", () => zoom(1 / 1.25));
  $("zoom-out").addEventListener("click", () => zoom(1.25));
  $("zoom-fit").addEventListener("click", () => { if (fullBox) { viewBox = {...fullBox}; applyViewBox(); } });

  // Screen point to picture point.
  function toPicture(svg, clientX, clientY) {
    const p = svg.createSVGPoint();
    p.x = clientX;
    p.y = clientY;
    return p.matrixTransform(svg.getScreenCTM().inverse());
  }
  const holder = $("picture");
  holder.addEventListener("wheel", (e) => {
    const svg = holder.querySelector("svg");
    if (!svg) return;
    e.preventDefault();
    const p = toPicture(svg, e.clientX, e.clientY);
    zoom(e.deltaY > 0 ? 1.15 : 1 / 1.15, p.x, p.y);
  }, {passive: false});
  let pan = null;
  holder.addEventListener("pointerdown", (e) => {
    const svg = holder.querySelector("svg");
    if (!svg || !viewBox) return;
    pan = {x: e.clientX, y: e.clientY, box: {...viewBox}, moved: false, scale: viewBox.w / holder.clientWidth};
  });
  holder.addEventListener("pointermove", (e) => {
    if (!pan) return;
    const dx = e.clientX - pan.x, dy = e.clientY - pan.y;
    if (!pan.moved && Math.abs(dx) + Math.abs(dy) < 4) return;
    if (!pan.moved) holder.setPointerCapture(e.pointerId);
    pan.moved = true;
    holder.classList.add("panning");
    const s = Math.max(pan.scale, viewBox.h / holder.clientHeight);
    viewBox = {...pan.box, x: pan.box.x - dx * s, y: pan.box.y - dy * s};
    applyViewBox();
  });
  holder.addEventListener("pointerup", (e) => {
    const moved = pan && pan.moved;
    pan = null;
    holder.classList.remove("panning");
    if (moved) return;
    pickInPicture(e.target);
  });
  holder.addEventListener("keydown", (e) => {
    const step = viewBox ? viewBox.w / 10 : 0;
    const moves = {ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step]};
    if (moves[e.key] && viewBox) {
      viewBox.x += moves[e.key][0];
      viewBox.y += moves[e.key][1];
      applyViewBox();
    } else if (e.key === "+" || e.key === "=") zoom(1 / 1.25);
    else if (e.key === "-") zoom(1.25);
    else return;
    e.preventDefault();
  });

  // The block or stream of a click in the picture: a block's label is its
  // position and name ("3 REACTOR"), a stream's label line "NAME (WEIGHT)"
  // (streams that run alike share an edge, a line each: the line clicked,
  // else the first).
  const blockLabel = (text) => text.replace(/^\d+ /, "");
  const streamLabel = (text) => /^(.*) \((-?\d+)\)$/.exec(text);
  function pickInPicture(target) {
    const g = target.closest && target.closest("g.node, g.edge");
    if (!g || !last || !last.result) return;
    const clicked = target.closest("text");
    const first = clicked || g.querySelector("text");
    if (!first) return;
    if (g.classList.contains("node")) {
      const name = blockLabel(first.textContent);
      if (last.result.order.includes(name)) findName("block", name);
    } else {
      const m = streamLabel(first.textContent);
      if (!m) return;
      const s = last.result.streams.find((x) => x.name === m[1] && String(x.weight) === m[2]);
      findName("stream", m[1], s ? s.number : 0);
    }
  }

  function markInPicture(kind, name) {
    const svg = $("picture").querySelector("svg");
    if (!svg) return;
    for (const g of svg.querySelectorAll("g.lit")) g.classList.remove("lit");
    for (const g of svg.querySelectorAll(kind === "block" ? "g.node" : "g.edge")) {
      for (const t of g.querySelectorAll("text")) {
        const m = streamLabel(t.textContent);
        if (kind === "block" ? blockLabel(t.textContent) === name : m && m[1] === name) g.classList.add("lit");
      }
    }
  }

  // ---------------------------------------------------------------------
  // Downloads: the bytes floseq wrote.
  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  const stem = () => fileName.replace(/\.[^.]*$/, "") || "flowsheet";
  $("download-report").addEventListener("click", () => {
    if (last) download(stem() + ".report.txt", last.report, "text/plain");
  });
  $("download-json").addEventListener("click", () => {
    if (last) download(stem() + ".json", last.jsonBytes, "application/json");
  });
  $("download-svg").addEventListener("click", async () => {
    const svg = picture.svg || await drawPicture();
    if (svg) download(stem() + ".svg", encoder.encode(svg), "image/svg+xml");
  });

  // ---------------------------------------------------------------------
  // Start: the address's flowsheet, else the first example.
  (async () => {
    drawGutter();
    if (readAddress()) return;
    const names = await examplesListed;
    const start = names.includes("nested_recycle.txt") ? "nested_recycle.txt" : names[0];
    if (start) {
      $("examples").value = start;
      await loadExample(start);
    } else {
      showStatus("floseq: ready");
    }
  })();

  // For the page's tests and for scripts: run TEXT (or the bytes of a file)
  // and get the answer.
  window.floseqPage = {
    run(value) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        replaceText(value, {now: true});
      });
    },
    runBytes(name, bytes) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        loadBytes(name, bytes);
      });
    },
    next() { return new Promise((resolve) => waiting.push(resolve)); },
    last: () => last,
    drawPicture: () => drawPicture(),
    busy: () => running !== 0,
  };
})();
