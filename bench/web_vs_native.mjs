// The page's engine (floseq in WebAssembly, in the page's worker under
// headless chromium) against the native floseq on the benchmark shapes at
// capacity, in one run: the ratio of their times per shape.
//
//   node bench/web_vs_native.mjs PAGE FLOSEQ [REPEAT]
//
// PAGE is the built page (build/web), FLOSEQ the native program
// (build/release/floseq). Each shape (ring, ladder, random and process
// flowsheet of 2000 blocks and 4000 streams, as bench/run_shapes.sh makes
// them, at search 6 and 9) runs REPEAT times (default 3) in both after one
// run to warm up; the best time of each counts. The native time is the whole
// process; the page's is its engine call in the worker doing what floseq
// does (reading, sequencing, writing the report), without the JSON and the
// two pictures that it writes besides (shown apart, in the last column).
// Then exact tears (OPTION: TEAR=EXACT, the default budget of 10 s, search
// 6) on the same four shapes, once each: HiGHS in the page against CBC in
// the native program, the whole run's time and the tear weight and bound
// reached, summed over the groups.
// Needs the npm packages of web/ (npm ci) and chromium.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {execFileSync, spawnSync} from "node:child_process";
import {fileURLToPath} from "node:url";
import {servePage, startBrowser, openPage} from "../web/test/browser.mjs";

const [pageDir, floseq, repeatArg] = process.argv.slice(2);
if (!pageDir || !floseq) {
  console.error("usage: node bench/web_vs_native.mjs PAGE FLOSEQ [REPEAT]");
  process.exit(2);
}
const REPEAT = Number(repeatArg || 3);
const here = path.dirname(fileURLToPath(import.meta.url));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "floseq-web-bench-"));

const shapes = [];
for (const kind of ["ring", "ladder", "random", "process"]) {
  for (const search of [6, 9]) {
    const body = execFileSync("python3", [path.join(here, "../tests/compare/flowsheets.py"), "shape", kind, "2000", "1"]);
    const text = `PARAM: 1 1 1 10000 ${search}\n` + body.toString();
    const file = path.join(work, `${kind}_2000_s${search}.txt`);
    fs.writeFileSync(file, text);
    shapes.push({name: `${kind} 2000 s${search}`, file, text});
  }
}

// The summed tear weight and bound of a report's exact-tears lines.
function exactFigures(report) {
  let weight = 0, bound = 0, proven = 0, groups = 0;
  for (const m of report.matchAll(/TEAR WEIGHT = (\d+) LOWER BOUND = (\d+) (OPTIMAL|GAP)/g)) {
    weight += Number(m[1]);
    bound += Number(m[2]);
    groups++;
    if (m[3] === "OPTIMAL") proven++;
  }
  return {weight, bound, proven, groups};
}

function nativeMs(file) {
  let best = Infinity;
  for (let i = 0; i <= REPEAT; i++) {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(floseq, [file], {stdio: ["ignore", "pipe", "pipe"], maxBuffer: 1 << 28});
    const ms = Number(process.hrtime.bigint() - t0) / 1e6;
    if (r.status !== 0) throw new Error(`${floseq} ${file}: status ${r.status}`);
    if (i > 0) best = Math.min(best, ms);
  }
  return best;
}

const server = await servePage(pageDir);
const browser = await startBrowser();
const page = await openPage(browser, server.url);
const rows = [], exactRows = [];
try {
  for (const s of shapes) {
    let best = Infinity, bestAll = Infinity;
    for (let i = 0; i <= REPEAT; i++) {
      const [ms, extra] = await page.evaluate(
        (t) => window.floseqPage.run(t).then((a) => a.status === 0 ? [a.ms, a.extraMs] : [-1, 0]), s.text);
      if (ms < 0) throw new Error(`${s.name}: the page's run failed`);
      if (i > 0 && ms - extra < best) [best, bestAll] = [ms - extra, ms];
    }
    rows.push({name: s.name, web: best, all: bestAll, native: nativeMs(s.file)});
  }
  for (const s of shapes.filter((x) => x.name.endsWith("s6"))) {
    const text = "OPTION: TEAR=EXACT\n" + s.text;
    const file = s.file.replace(/\.txt$/, "_exact.txt");
    fs.writeFileSync(file, text);
    const [ms, report] = await page.evaluate((t) => window.floseqPage.run(t).then(
      (a) => a.status === 0 ? [a.ms - a.extraMs, new TextDecoder().decode(a.report)] : [-1, ""]), text);
    if (ms < 0) throw new Error(`${s.name}: the page's exact run failed`);
    const t0 = process.hrtime.bigint();
    const r = spawnSync(floseq, [file], {stdio: ["ignore", "pipe", "pipe"], maxBuffer: 1 << 28});
    const nms = Number(process.hrtime.bigint() - t0) / 1e6;
    if (r.status !== 0) throw new Error(`${floseq} ${file}: status ${r.status}`);
    exactRows.push({name: s.name.replace(/ s6$/, ""), web: ms, native: nms, page: exactFigures(report),
                    cbc: exactFigures(r.stdout.toString())});
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log("shape               native ms    page ms   page/native   page with JSON and pictures ms");
let logSum = 0;
for (const r of rows) {
  const ratio = r.web / r.native;
  logSum += Math.log(ratio);
  console.log(`${r.name.padEnd(18)} ${r.native.toFixed(1).padStart(10)} ${r.web.toFixed(1).padStart(10)} ` +
              `${ratio.toFixed(2).padStart(12)} ${r.all.toFixed(1).padStart(12)}`);
}
console.log(`geometric mean of page/native: ${Math.exp(logSum / rows.length).toFixed(2)}`);
console.log("\nexact tears (TEAR=EXACT, budget 10 s): native CBC, page HiGHS; weight/bound summed over the groups");
console.log("shape          native ms    page ms   page/native   native weight/bound (proven)   page weight/bound (proven)");
let exactLog = 0;
for (const r of exactRows) {
  const ratio = r.web / r.native;
  exactLog += Math.log(ratio);
  const fig = (f) => `${f.weight}/${f.bound} (${f.proven} of ${f.groups})`;
  console.log(`${r.name.padEnd(12)} ${r.native.toFixed(1).padStart(10)} ${r.web.toFixed(1).padStart(10)} ` +
              `${ratio.toFixed(2).padStart(12)}   ${fig(r.cbc).padEnd(30)} ${fig(r.page)}`);
}
console.log(`geometric mean of page/native, exact tears: ${Math.exp(exactLog / exactRows.length).toFixed(2)}`);
