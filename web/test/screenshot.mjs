// The README's picture of the page: an example, its groups and its picture,
// in headless chromium at 1400 by 900 pixels.
//
//   node web/test/screenshot.mjs PAGE EXAMPLE OUT.png
import {servePage, startBrowser, openPage} from "./browser.mjs";

const [pageDir, example, out] = process.argv.slice(2);
const server = await servePage(pageDir);
const browser = await startBrowser();
try {
  const page = await openPage(browser, server.url);
  await page.setViewport({width: 1400, height: 900});
  await page.select("#examples", "");
  const next = page.evaluate(() => window.floseqPage.next().then(() => true));
  await page.select("#examples", example);
  await next;
  await page.click("#tab-picture");
  await page.evaluate(() => window.floseqPage.drawPicture());
  await page.waitForSelector("#picture svg");
  await page.evaluate(async () => { await document.fonts.ready; });
  await page.screenshot({path: out});
} finally {
  await browser.close();
  server.close();
}
