// The page's notices are set in the game's rounded font, as the desktop's are: the font comes
// with the site and the program reads it (it says so on its console when it cannot).
//   node font_test.mjs SITE [SHOTS_DIR]
import path from 'node:path';
import {assert, check, finish, launch, openPage, pagePoint, serve, waitForScene} from './harness.mjs';

const [site, shots] = process.argv.slice(2);
const server = await serve(path.resolve(site));
const browser = await launch();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A phone and a tablet, upright.
for (const [name, viewport] of [['phone', {width: 390, height: 844}], ['tablet', {width: 820, height: 1180}]]) {
  await check(`a notice on a ${name} is set in the rounded font`, async () => {
    const context = await browser.newContext({viewport});
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: server.url});
    const said = [];
    const page = await context.newPage();
    page.on('console', (m) => { said.push(m.text()); if (process.env.FW_WEB_VERBOSE) console.log(m.type() + ': ' + m.text()); });
    // The share's notice without the grown-ups' check in front (it has its own test).
    await page.goto(server.url + 'index.html?start=MainScreen&seed=7&gate=off');
    await waitForScene(page, 'MainScreen');
    await sleep(600);
    const share = await pagePoint(page, 455, 200);
    await page.mouse.click(share.x, share.y);
    await page.waitForFunction(async () => (await navigator.clipboard.readText()).includes('\n'), null,
                               {timeout: 5000, polling: 100});
    await sleep(300);
    if (shots) await page.screenshot({path: path.join(shots, `web-notice-${name}-${viewport.width}x${viewport.height}.png`)});
    const plain = said.filter((line) => /font/.test(line));
    assert(plain.length === 0, 'the program says of its font: ' + plain.join(' | '));
    await context.close();
  });
}
await browser.close();
server.close();
finish();
