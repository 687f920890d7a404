// The web page in headless chromium, against the native floseq programs.
//
//   node web/test/browser_test.mjs PAGE BUILD [COUNT]
//
// PAGE is the page's folder (build/web), BUILD the native build holding
// floseq, floseq-json and floseq-dot (build/release); COUNT generated
// flowsheets (default 200, from tests/compare/flowsheets.py, with the
// benchmark shapes besides). Prints one line per check and closes with
// "N passed, M failed"; exits 1 when a check failed.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {execFileSync} from "node:child_process";
import {fileURLToPath} from "node:url";
import {servePage, startBrowser, openPage, runNative} from "./browser.mjs";

const [pageDir, buildDir, countArg] = process.argv.slice(2);
if (!pageDir || !buildDir) {
  console.error("usage: node browser_test.mjs PAGE BUILD [COUNT]");
  process.exit(2);
}
const COUNT = Number(countArg || 200);
const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const native = (name) => path.join(buildDir, name);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "floseq-web-test-"));
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`ok     ${name}`);
  } else {
    failed++;
    console.log(`FAILED ${name}${detail ? ": " + detail : ""}`);
  }
}

// The first difference of two byte strings, for a failure's message.
function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  let i = 0;
  while (i < n && a[i] === b[i]) i++;
  const show = (x) => JSON.stringify(Buffer.from(x.subarray(Math.max(0, i - 20), i + 40)).toString("latin1"));
  return `at byte ${i} of ${a.length}/${b.length}: page ${show(a)} native ${show(b)}`;
}
function sameBytes(name, page, nativeBytes) {
  const a = Buffer.from(page), b = Buffer.from(nativeBytes);
  check(name, a.equals(b), a.equals(b) ? "" : firstDifference(a, b));
}

// The page's answer in node's terms: to TEXT when given, else its last.
async function answerOf(page, text) {
  const r = await page.evaluate(async (text) => {
    const a = text === null ? window.floseqPage.last() : await window.floseqPage.run(text);
    if (!a) return null;
    return {status: a.status, report: Array.from(a.report), errors: Array.from(a.errors), json: a.json,
            dot: new TextDecoder().decode(a.dot), groupsDot: new TextDecoder().decode(a.groupsDot),
            messages: a.messages, ms: a.ms};
  }, text === undefined ? null : text);
  if (r) {
    r.report = Uint8Array.from(r.report);
    r.errors = Uint8Array.from(r.errors);
  }
  return r;
}
const runText = (page, text) => answerOf(page, text);

// A file as floseq reads it: TEXT written to the work folder.
function fileOf(name, text) {
  const file = path.join(work, name);
  fs.writeFileSync(file, text);
  return file;
}

// The page's answer to TEXT against floseq's (report, messages, status), and
// with WITHJSON floseq-json's document and floseq-dot's picture too.
async function compareRun(page, label, text, withJson) {
  const a = await runText(page, text);
  if (!a) return check(label, false, "no answer");
  const file = fileOf("flowsheet.txt", text);
  const n = runNative(native("floseq"), file);
  const ok = Buffer.from(a.report).equals(n.stdout) && Buffer.from(a.errors).equals(n.stderr) && a.status === n.status;
  if (!ok) {
    if (a.status !== n.status) return check(label, false, `status ${a.status}, native ${n.status}`);
    if (!Buffer.from(a.report).equals(n.stdout)) return check(label, false, "report " + firstDifference(a.report, n.stdout));
    return check(label, false, "messages " + firstDifference(a.errors, n.stderr));
  }
  if (withJson && n.status === 0) {
    const j = runNative(native("floseq-json"), file), d = runNative(native("floseq-dot"), file);
    if (a.json !== j.stdout.toString())
      return check(label, false, "JSON " + firstDifference(Buffer.from(a.json), j.stdout));
    if (a.dot !== d.stdout.toString()) return check(label, false, "DOT " + firstDifference(Buffer.from(a.dot), d.stdout));
  }
  check(label, true);
  return a;
}

// The tear streams of a floseq-json document, as a sorted list of numbers.
const tearsOf = (doc) => doc.streams.filter((x) => x.tear).map((x) => x.number).join(" ");

// Whether the streams that DOC does not tear leave no loop inside a group.
function cutsEveryLoop(doc) {
  const blockGroup = new Map();
  for (const g of doc.groups) for (const b of g.blocks) blockGroup.set(b, g.number);
  const next = new Map(), need = new Map();
  for (const b of blockGroup.keys()) need.set(b, 0), next.set(b, []);
  for (const x of doc.streams) {
    if (x.tear || !blockGroup.has(x.source) || blockGroup.get(x.source) !== blockGroup.get(x.destination)) continue;
    if (x.source === x.destination) return false;
    next.get(x.source).push(x.destination);
    need.set(x.destination, need.get(x.destination) + 1);
  }
  const ready = [...need.keys()].filter((b) => need.get(b) === 0);
  let done = 0;
  while (ready.length) {
    const b = ready.pop();
    done++;
    for (const c of next.get(b)) if (need.set(c, need.get(c) - 1).get(c) === 0) ready.push(c);
  }
  return done === need.size;
}

// A random network of BLOCKS blocks and STREAMS streams of weights 1..100
// (mulberry32 from SEED), loop weighting off.
function randomNetwork(blocks, streams, seed) {
  const random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const lines = ["PARAM: 1 1 0 10000 6"];
  while (lines.length <= streams) {
    const a = 1 + Math.floor(random() * blocks), b = 1 + Math.floor(random() * blocks);
    if (a !== b) lines.push(`S${lines.length} B${a} B${b} ${1 + Math.floor(random() * 100)}`);
  }
  return lines.join("\n") + "\n";
}

// Exact tears of TEXT in the page (HiGHS) against floseq's (CBC): every
// group proven optimal by both has the same tear weight, neither build's
// bound exceeds the other's tears, the page's tears cut every loop, every
// group is proven optimal in the page unless UNPROVEN, and where the tear
// sets agree, the report, messages and JSON are floseq's, byte for byte.
// Returns {same, proven} or null (a failed check).
async function compareExact(page, label, text, unproven = false) {
  const a = await runText(page, text);
  if (!a) return check(label, false, "no answer"), null;
  const file = fileOf("exact.txt", text);
  const n = runNative(native("floseq"), file), nj = runNative(native("floseq-json"), file);
  if (a.status !== n.status) return check(label, false, `status ${a.status}, native ${n.status}`), null;
  if (n.status !== 0) return {same: false, proven: 0};
  const pd = JSON.parse(a.json), nd = JSON.parse(nj.stdout.toString());
  let proven = 0;
  for (let g = 0; g < pd.groups.length; g++) {
    const p = pd.groups[g], q = nd.groups[g];
    if (!("tear_weight" in p)) continue;
    if (!p.optimal && !unproven) return check(label, false, `group ${p.number} not proven in the page`), null;
    if (p.optimal && q.optimal && p.tear_weight !== q.tear_weight)
      return check(label, false, `group ${p.number}: optimal weights ${p.tear_weight}, native ${q.tear_weight}`), null;
    if (p.lower_bound > q.tear_weight || q.lower_bound > p.tear_weight)
      return check(label, false, `group ${p.number}: bound ${p.lower_bound} weight ${p.tear_weight}, ` +
                   `native bound ${q.lower_bound} weight ${q.tear_weight}`), null;
    if (p.optimal) proven++;
  }
  if (!cutsEveryLoop(pd)) return check(label, false, "the page's tears leave a loop"), null;
  const same = tearsOf(pd) === tearsOf(nd);
  if (same) {
    const ok = Buffer.from(a.report).equals(n.stdout) && Buffer.from(a.errors).equals(n.stderr) &&
               a.json === nj.stdout.toString();
    if (!ok) return check(label, false, "the same tears, another report: " +
      (Buffer.from(a.report).equals(n.stdout) ? firstDifference(a.errors, n.stderr) : firstDifference(a.report, n.stdout))), null;
  }
  return {same, proven, answer: a, page: pd, native: nd};
}

const server = await servePage(pageDir);
const browser = await startBrowser(downloads);
const outside = [];
const pageErrors = [];
const opened = [];
async function open(hash) {
  const page = await openPage(browser, server.url, hash);
  opened.push(page);
  return page;
}

try {
  const page = await open("");

  // Every example, chosen from the menu, as floseq writes it (the one with
  // TEAR=EXACT proven in the page as on the command line).
  const examples = fs.readdirSync(path.join(repo, "examples"))
    .filter((f) => f.endsWith(".txt") && f !== "CMakeLists.txt").sort();
  const menu = await page.$$eval("#examples option", (os) => os.map((o) => o.value).filter(Boolean));
  check("the examples menu lists examples/", JSON.stringify(menu) === JSON.stringify(examples), menu.join(" "));
  for (const name of examples) {
    const text = fs.readFileSync(path.join(repo, "examples", name), "utf8");
    await page.select("#examples", "");
    const next = page.evaluate(() => window.floseqPage.next().then(() => true));
    await page.select("#examples", name);
    await next;
    const a = await answerOf(page);
    const file = fileOf(name, text);
    const n = runNative(native("floseq"), file);
    sameBytes(`example ${name}: report`, a.report, n.stdout);
    sameBytes(`example ${name}: messages`, a.errors, n.stderr);
    sameBytes(`example ${name}: JSON`, Buffer.from(a.json), runNative(native("floseq-json"), file).stdout);
    sameBytes(`example ${name}: DOT`, Buffer.from(a.dot), runNative(native("floseq-dot"), file).stdout);
    sameBytes(`example ${name}: DOT of the groups`, Buffer.from(a.groupsDot),
              runNative(native("floseq-dot"), file, ["--groups"]).stdout);
  }

  // Exact tears, proven in the page by HiGHS and on the command line by CBC,
  // on every example and on generated flowsheets small enough to prove.
  const exactTexts = examples.map((name) => {
    const text = fs.readFileSync(path.join(repo, "examples", name), "utf8");
    return {label: `example ${name}`, text: /TEAR=EXACT/i.test(text) ? text : "OPTION: TEAR=EXACT\n" + text};
  });
  const exactGen = path.join(work, "exact");
  fs.mkdirSync(exactGen);
  for (const line of execFileSync("python3", [path.join(repo, "tests/compare/flowsheets.py"), "all", "5", "48", exactGen])
    .toString().trim().split("\n")) {
    const [file, family] = line.split(" ");
    if (family === "shape") continue;  // the shapes at capacity: the hard run below stands for them
    const text = fs.readFileSync(path.join(exactGen, file), "utf8").replace("DIAG=@", "DIAG=0 TEAR=EXACT");
    exactTexts.push({label: `generated ${file}`, text});
  }
  const exactStarted = Date.now();
  let exactSame = 0, exactGroups = 0, exactRuns = 0;
  for (const {label, text} of exactTexts) {
    const e = await compareExact(page, label, text);
    if (!e) continue;
    exactRuns++;
    exactSame += e.same ? 1 : 0;
    exactGroups += e.proven;
    if (label.startsWith("example"))
      check(`${label}: exact tears proven in the page, ` +
            (e.same ? "floseq's tears and report" : "tears of floseq's weight"), true);
  }
  check(`exact tears: ${exactRuns} of ${exactTexts.length} flowsheets proven as floseq proves them, ` +
        `${exactGroups} groups (${exactSame} with floseq's very tears and report; ` +
        `${((Date.now() - exactStarted) / 1000).toFixed(1)} s)`,
        exactRuns === exactTexts.length && exactSame > exactTexts.length / 2);

  // A network that only the 0/1 program proves: the linear bound with its
  // separated loops stops 10 below the optimum of 1550, and the cycle
  // generation takes two rounds on the command line.
  const mipOnly = await compareExact(page, "a network only the 0/1 program proves",
                                     "OPTION: TEAR=EXACT\n" + randomNetwork(60, 200, 3));
  if (mipOnly) {
    const g = mipOnly.page.groups.filter((x) => "tear_weight" in x && x.tear_weight > 0);
    check("a network only the 0/1 program proves: proven in the page, as on the command line",
          g.length === 1 && g[0].optimal && g[0].tear_weight === 1550, JSON.stringify(g.map((x) => x.tear_weight)));
  }

  // A hard network (1000 random blocks, 2000 streams) with TEARTIME=1: the
  // proofs end about a second after the search (the budget, and at most a
  // second past it; the two runs' searches may differ a little on a loaded
  // machine), with an honest gap, shown in the groups table, and the status
  // line shows them under way.
  const hard = randomNetwork(1000, 2000, 1);
  const searchMs = (await runText(page, hard)).ms;
  const hardStatus = page.evaluate(() => new Promise((resolve) => {
    const seen = new Set();
    const o = new MutationObserver(() => seen.add(document.getElementById("status").textContent));
    o.observe(document.getElementById("status"), {childList: true, characterData: true, subtree: true});
    window.floseqPage.next().then(() => { o.disconnect(); resolve([...seen]); });
  }));
  const h = await compareExact(page, "a hard network with TEARTIME=1", "OPTION: TEAR=EXACT TEARTIME=1\n" + hard, true);
  if (h) {
    const beyond = h.answer.ms - searchMs;
    const gaps = h.page.groups.filter((g) => "tear_weight" in g && !g.optimal);
    check(`a hard network with TEARTIME=1: ends ${(beyond / 1000).toFixed(2)} s after the search alone, ` +
          `gap ${gaps.map((g) => `${g.gap}% (weight ${g.tear_weight}, bound ${g.lower_bound})`).join(", ")}`,
          beyond > 500 && beyond < 2500 && gaps.length > 0 && gaps.every((g) => g.lower_bound < g.tear_weight));
    const gapCells = await page.$$eval("#groups tbody tr td:nth-of-type(4)", (els) => els.map((e) => e.textContent));
    const wanted = gaps.map((g) => `${g.gap.toFixed(1)}% (${g.tear_weight}, bound ${g.lower_bound})`);
    check("a hard network: the groups table gives the gap", wanted.every((w) => gapCells.includes(w)),
          JSON.stringify(gapCells.filter((c) => c.includes("%"))) + " " + JSON.stringify(wanted));
    const shownHard = await hardStatus;
    check("a hard network: the status line shows the proof under way",
          shownHard.some((t) => /exact tears, group \d+, .*loops, bound \d+, best \d+, [\d.]+ s of 1\.0 s/.test(t)),
          JSON.stringify(shownHard.slice(0, 5)));
  }

  // Over a longer proof the status line keeps moving (it is redrawn ten
  // times a second; a pause of a second is left for a loaded machine), also
  // while lighter tear sets are searched for between the rounds.
  const proofTicks = page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const el = document.getElementById("status");
    const o = new MutationObserver(() => {
      if (/exact tears, group/.test(el.textContent)) times.push(performance.now());
    });
    o.observe(el, {childList: true, characterData: true, subtree: true});
    window.floseqPage.next().then(() => { o.disconnect(); resolve(times); });
  }));
  await runText(page, "OPTION: TEAR=EXACT TEARTIME=3\n" + hard);
  const ticks = await proofTicks;
  let pause = 0;
  for (let i = 1; i < ticks.length; i++) pause = Math.max(pause, ticks[i] - ticks[i - 1]);
  check(`a 3 s proof: the status line moves on (${ticks.length} redraws, longest pause ${Math.round(pause)} ms)`,
        ticks.length > 10 && pause < 1000);

  // Without HiGHS (its file missing from the folder) exact tears say so, as a
  // floseq whose solver library is missing, and the search's tears stand.
  const bare = path.join(work, "bare");
  fs.cpSync(pageDir, bare, {recursive: true});
  fs.rmSync(path.join(bare, "highs.wasm"));
  const bareServer = await servePage(bare);
  try {
    const bp = await openPage(browser, bareServer.url, "");
    const lighter = fs.readFileSync(path.join(repo, "examples", "lighter_tears.txt"), "utf8");
    const na = await answerOf(bp, lighter);
    const said = new TextDecoder().decode(na.errors), shown = new TextDecoder().decode(na.report);
    check("without HiGHS: exact tears say that the solver is missing, and prove nothing",
          said === "\n TEAR=EXACT: the solver HiGHS was not loaded in this page\n" +
                   " No proof was made; the tear search's result is reported\n" &&
          shown.includes(" TEAR WEIGHT = 8 NO PROOF (SOLVER NOT LOADED)"), JSON.stringify(said));
    await bp.close();
  } finally {
    bareServer.close();
  }

  // The groups table: tears with their weights as read and working weights
  // (those the README works out for the nested recycles).
  await page.select("#examples", "");
  const nestedShown = page.evaluate(() => window.floseqPage.next().then(() => true));
  await page.select("#examples", "nested_recycle.txt");
  await nestedShown;
  const tearCells = await page.$$eval("#groups tbody tr td:nth-of-type(3) li", (els) => els.map((e) => e.textContent));
  check("the groups table: tears with weight as read and working weight",
        JSON.stringify(tearCells) === JSON.stringify(["GASREC (2; working 4)", "REFLUX (2; working 4)", "BOTTOMS (3; working 5)"]),
        JSON.stringify(tearCells));

  // Generated flowsheets: every family, sizes up to the capacity, quoted
  // and long names, PARAM:/OPTION:/UTEAR: lines, at DIAG levels 0..9.
  const gen = path.join(work, "generated");
  fs.mkdirSync(gen);
  const list = execFileSync("python3", [path.join(repo, "tests/compare/flowsheets.py"), "all", "27", String(COUNT), gen])
    .toString().trim().split("\n").map((l) => l.split(" ")[0]);
  let same = 0, shown = 0;
  const started = Date.now();
  for (let i = 0; i < list.length; i++) {
    const text = fs.readFileSync(path.join(gen, list[i]), "utf8").replace("DIAG=@", "DIAG=" + (i % 10));
    const a = await runText(page, text);
    const n = runNative(native("floseq"), fileOf("flowsheet.txt", text));
    const ok = a && a.status === n.status && Buffer.from(a.report).equals(n.stdout) &&
               Buffer.from(a.errors).equals(n.stderr);
    if (ok) same++;
    else if (shown++ < 5) {
      check(`generated ${list[i]}`, false, a ? (a.status !== n.status ? `status ${a.status}/${n.status}`
        : firstDifference(Buffer.from(a.report).equals(n.stdout) ? a.errors : a.report,
                          Buffer.from(a.report).equals(n.stdout) ? n.stderr : n.stdout)) : "no answer");
    }
  }
  check(`${list.length} generated flowsheets: report, messages and status as floseq's ` +
        `(${same} the same, ${((Date.now() - started) / 1000).toFixed(1)} s)`, same === list.length);

  // The settings edit the keyword lines, and what runs is the text shown.
  await runText(page, "S1 a b 1\nS2 b c 2\nS3 c a 3\n");
  await page.$eval("#param-5", (el) => { el.value = "9"; el.dispatchEvent(new Event("change")); });
  await page.select("#case", "respect");
  await page.$eval("#exact", (el) => { el.click(); });
  const edited = await page.$eval("#text", (el) => el.value);
  check("the settings write PARAM: and OPTION: lines",
        edited === "OPTION: TEAR=EXACT\nOPTION: CASE=RESPECT\nPARAM: * * * * 9\nS1 a b 1\nS2 b c 2\nS3 c a 3\n", JSON.stringify(edited));
  await page.$eval("#teartime", (el) => { el.value = "3"; el.dispatchEvent(new Event("change")); });
  const timed = await page.$eval("#text", (el) => el.value);
  check("the budget writes TEARTIME=", timed.startsWith("OPTION: TEARTIME=3\nOPTION: TEAR=EXACT\n"), JSON.stringify(timed));
  await page.$eval("#teartime", (el) => { el.value = ""; el.dispatchEvent(new Event("change")); });
  await page.$eval("#exact", (el) => { el.click(); });
  await page.select("#case", "ignore");
  const unedited = await page.$eval("#text", (el) => el.value);
  check("the settings take their tokens out again", unedited === "PARAM: * * * * 9\nS1 a b 1\nS2 b c 2\nS3 c a 3\n",
        JSON.stringify(unedited));
  await compareRun(page, "a text edited by the settings runs as floseq runs it",
                   "OPTION: CASE=RESPECT\nPARAM: 2 * 1 * 9\nS1 a b 1\nS2 b c 2\nS3 c a 3\nS4 b a 5\n", true);

  // The reader's messages beside their lines (the last line has no line
  // feed), as floseq writes them.
  const bad = "S1 A B 1\nS2 B A x9\nS3 A\n# a comment\nUTEAR: NOPE\nS4 B C 1\nS5 C A 12345678901";
  const b = await compareRun(page, "reader messages: the same as floseq's", bad);
  if (b) {
    const lines = b.messages.map((m) => m.line).join(",");
    check("reader messages: each placed at its line", lines === "2,3,5,7", lines);
    const marked = await page.$$eval("#gutter .bad", (els) => els.map((e) => e.textContent).join(","));
    check("reader messages: their lines are marked beside the text", marked === "2,3,5,7", marked);
    const listed = await page.$$eval("#messages button", (els) => els.map((e) => e.textContent));
    check("reader messages: listed with their lines", listed.length === 4 && listed[0].startsWith("line 2: Invalid weight"),
          JSON.stringify(listed));
    await page.click("#messages li:nth-child(2) button");
    const sel = await page.$eval("#text", (el) => el.value.slice(el.selectionStart, el.selectionEnd));
    check("reader messages: a click selects the line", sel === "S3 A", JSON.stringify(sel));
  }

  // A file opened from disk runs as its bytes, also when they are not UTF-8.
  const rawFile = path.join(work, "latin1.txt");
  fs.writeFileSync(rawFile, Buffer.from("S1 A\xFFB C 1\r\nS2 C A\xFFB 2\r\nS3 C \"D\xE9\" 0", "latin1"));
  const input = await page.$("#open-file");
  const opened1 = page.evaluate(() => window.floseqPage.next().then(() => true));
  await input.uploadFile(rawFile);
  await opened1;
  const f = await answerOf(page);
  const nf = runNative(native("floseq"), rawFile);
  sameBytes("a file opened: its bytes run as floseq reads them (report)", f.report, nf.stdout);
  sameBytes("a file opened: its bytes run as floseq reads them (messages)", f.errors, nf.stderr);

  // The address holds the flowsheet: a typed text shows in it, and an
  // address with #text= shows its results without a click.
  const shared = "PARAM: * 1 0\nS1 A B 10\nS2 B C 1\nS3 C A 5\n\"long stream name\" C \"Block D\" 7\n";
  await compareRun(page, "a text typed in", shared, true);
  await page.waitForFunction((t) => location.hash === "#text=" + encodeURIComponent(t), {timeout: 5000}, shared)
    .then(() => check("the address holds the text", true), () => check("the address holds the text", false));
  const linked = await open("#text=" + encodeURIComponent(shared));
  const l = await answerOf(linked);
  sameBytes("#text= address: results without a click", l.report, runNative(native("floseq"), fileOf("s.txt", shared)).stdout);
  check("#text= address: the text is shown", (await linked.$eval("#text", (el) => el.value)) === shared);
  const other = "S1 X Y 1\nS2 Y X 2\n";
  const nextAnswer = linked.evaluate(() => window.floseqPage.next().then(() => true));
  await linked.evaluate((h) => { location.hash = h; }, "#text=" + encodeURIComponent(other));
  await nextAnswer;
  const o = await answerOf(linked);
  sameBytes("#text= address: a new address runs its text", o.report, runNative(native("floseq"), fileOf("o.txt", other)).stdout);

  // Downloads: the report, the JSON and the SVG as files.
  const dl = await answerOf(linked);
  const waitFile = async (name) => {
    const file = path.join(downloads, name);
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
    return fs.existsSync(file) ? fs.readFileSync(file) : null;
  };
  await linked.click("#download-report");
  const rep = await waitFile("flowsheet.report.txt");
  check("download of the report: floseq's report", rep && rep.equals(Buffer.from(dl.report)));
  await linked.click("#download-json");
  const js = await waitFile("flowsheet.json");
  check("download of the JSON: floseq-json's document",
        js && js.equals(runNative(native("floseq-json"), fileOf("o.txt", other)).stdout));
  await linked.click("#download-svg");
  const svg = await waitFile("flowsheet.svg");
  check("download of the SVG: the picture", svg && /<svg[\s\S]*class="node"[\s\S]*<\/svg>/.test(svg.toString()));

  // The picture: a click on a block marks it in the table and the text.
  await linked.click("#tab-picture");
  await linked.waitForSelector("#picture svg g.node", {timeout: 30000});
  const node = await linked.$("#picture svg g.node");
  await node.click();
  const lit = await linked.$$eval("#groups .name.lit", (els) => els.map((e) => e.textContent));
  check("a click on a block in the picture marks it in the table", lit.length === 1 && ["X", "Y"].includes(lit[0]), JSON.stringify(lit));
  const litLine = await linked.$$eval("#gutter .lit", (els) => els.map((e) => e.textContent));
  check("... and its first stream's line in the text", litLine.length === 1 && litLine[0] === "1", JSON.stringify(litLine));

  const views = await linked.$$eval("#view option", (os) => os.map((o) => o.value));
  await linked.select("#view", "groups");
  await linked.waitForFunction(() => [...document.querySelectorAll("#picture svg g.node text")]
    .some((t) => /^group 1\b/.test(t.textContent)), {timeout: 30000, polling: 50})
    .then(() => check(`the picture's views (${views.join(", ")}): the group view draws the groups`, views.length === 2),
          () => check("the picture's views: the group view draws the groups", false, views.join(" ")));

  // A 2000-block run: the page answers clicks within 200 ms meanwhile, shows
  // the run's progress, and a second run cancels the first.
  const big = fs.readFileSync(path.join(gen, "shape-ring2000-s9.txt"), "utf8").replace("DIAG=@", "DIAG=0");
  await page.bringToFront();
  await page.click("#tab-groups");
  const progress = page.evaluate(() => new Promise((resolve) => {
    const seen = new Set();
    const o = new MutationObserver(() => seen.add(document.getElementById("status").textContent));
    o.observe(document.getElementById("status"), {childList: true, characterData: true, subtree: true});
    window.floseqPage.next().then(() => { o.disconnect(); resolve([...seen]); });
  }));
  const bigAnswer = page.evaluate((t) => window.floseqPage.run(t).then((a) => a && a.status), big);
  await page.waitForFunction(() => window.floseqPage.busy(), {polling: 10});
  const delays = [];
  const tabOrder = ["#tab-report", "#tab-json", "#tab-groups"];
  const t0 = Date.now();
  while (await page.evaluate(() => window.floseqPage.busy()) && delays.length < 60) {
    const tab = tabOrder[delays.length % 3];
    const before = Date.now();
    await page.click(tab);
    await page.waitForFunction((t) => document.querySelector(t).getAttribute("aria-selected") === "true", {polling: "raf"}, tab);
    delays.push(Date.now() - before);
  }
  const stillBusy = await page.evaluate(() => window.floseqPage.busy());
  const runMs = Date.now() - t0;
  check(`2000-block run: ${delays.length} clicks answered within 200 ms during it ` +
        `(longest ${Math.max(...delays, 0)} ms, run ${runMs} ms)`,
        delays.length >= 3 && Math.max(...delays) < 200, JSON.stringify(delays) + (stillBusy ? " (still busy)" : ""));
  check("2000-block run: ended normally", (await bigAnswer) === 0);
  const seen = await progress;
  check("2000-block run: the status line shows the run's progress",
        seen.some((s) => /tear search, group \d+ \(\d+ blocks\), trial \d+, pass \d+/.test(s)), JSON.stringify(seen.slice(0, 5)));
  const cancelled = page.evaluate((t) => window.floseqPage.run(t).then((a) => a && a.status), big);
  await page.waitForFunction(() => window.floseqPage.busy(), {polling: 10});
  const small = "S1 A B 1\nS2 B A 2\n";
  const c0 = Date.now();
  const s = await runText(page, small);
  const cms = Date.now() - c0;
  sameBytes(`a second run cancels the first (answered in ${cms} ms)`, s.report,
            runNative(native("floseq"), fileOf("c.txt", small)).stdout);
  void cancelled;

  // Nothing is fetched from outside the page's folder; the fonts are its own.
  const fonts = await page.evaluate(async () => {
    await document.fonts.ready;
    return document.fonts.check('14px "DejaVu Sans Mono"') && document.fonts.check('15px "DejaVu Sans"');
  });
  check("the page's fonts are loaded from its folder", fonts);
  for (const p of opened) {
    outside.push(...p.outside);
    pageErrors.push(...p.errors);
  }
  check("no request leaves the page's folder", outside.length === 0, outside.slice(0, 3).join(" "));
  check("HiGHS is fetched once, for every worker that proves", server.requests.get("highs.wasm") === 1,
        String(server.requests.get("highs.wasm")));
  check("no script error in the page", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));
} catch (e) {
  check("the test ran to its end", false, e && e.stack ? e.stack : String(e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
