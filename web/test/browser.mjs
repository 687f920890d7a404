// What the page's tests and benchmark share: a static file server on
// 127.0.0.1 for the page's folder, and Debian's chromium, headless, driven by
// puppeteer-core (which never downloads a browser of its own).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import {spawnSync} from "node:child_process";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json", ".txt": "text/plain; charset=utf-8",
  ".woff2": "font/woff2",
};

// Serves the files of ROOT on 127.0.0.1 at a free port; resolves to
// {url, close()}. Every request is counted in requests (path -> count).
export function servePage(root) {
  const requests = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const rel = decodeURIComponent(url.pathname).replace(/^\/+/, "") || "index.html";
    requests.set(rel, (requests.get(rel) || 0) + 1);
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream"});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close()});
    });
  });
}

// The chromium to drive: $CHROMIUM, else chromium on the PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

// Starts chromium headless with a fresh profile; downloads of its pages go
// to DOWNLOADS when given.
export async function startBrowser(downloads) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("chromium not found (install Debian's chromium, or set CHROMIUM)");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "floseq-web-"));
  const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to start as root; users' runs keep it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath, headless: true, args, protocolTimeout: 600000});
  browser.profile = profile;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
  }
  return browser;
}

// Opens the page at URL (plus HASH) in a new tab of BROWSER and waits until
// its first answer is shown. Every request the tab makes outside URL is
// recorded in page.outside.
export async function openPage(browser, url, hash = "") {
  const page = await browser.newPage();
  page.outside = [];
  page.on("request", (r) => {
    if (!r.url().startsWith(url) && !r.url().startsWith("blob:") && !r.url().startsWith("data:")) page.outside.push(r.url());
  });
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.goto(url + "index.html" + hash);
  await page.waitForFunction(() => window.floseqPage && window.floseqPage.last(), {timeout: 60000});
  return page;
}

// Runs floseq (the native program FLOSEQ, with OPTIONS before the file) on
// FILE: {stdout, stderr, status} with the bytes it wrote (Buffers).
export function runNative(floseq, file, options = []) {
  const r = spawnSync(floseq, [...options, file], {stdio: ["ignore", "pipe", "pipe"], maxBuffer: 1 << 28});
  if (r.error) throw r.error;
  return {stdout: r.stdout, stderr: r.stderr, status: r.status};
}
