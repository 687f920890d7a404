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
const rows = [];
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
console.log("exact tears: the page has no solver (TEAR=EXACT gives the search's result), no ratio");
