// The barn page in Debian's Chromium at a phone's size: pairs with the code the server printed,
// records a birth (through its warning and "Trotzdem speichern"), goes offline and records a death (kept in the browser's storage), comes back
// and sees both stored. Writes screenshots into the given folder. The caller checks the farm's
// files.
//
//   node barn-browser.mjs URL CODE CALF MOTHER DEAD SHOTS
import { chromium } from 'playwright-core';

const [url, code, calf, mother, dead, shots] = process.argv.slice(2);
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
}

async function waitForText(page, selector, text, timeout = 20000) {
  await page.waitForFunction(
    ([s, t]) => (document.querySelector(s)?.textContent || '').includes(t), [selector, text], { timeout });
}

const browser = await chromium.launch({ executablePath, headless: true, args: ['--no-sandbox'] });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, locale: 'de-DE' });
  const page = await context.newPage();
  const problems = [];
  // Loads that fail offline are the point of the test; a page resource the server does not have is
  // not (the browser's own favicon request aside).
  page.on('console', (m) => { if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) problems.push(m.text()); });
  page.on('response', (r) => { if (r.status() === 404 && !r.url().endsWith('/favicon.ico')) problems.push('404 ' + r.url()); });
  page.on('pageerror', (e) => problems.push(String(e)));

  await page.goto(url);
  await page.screenshot({ path: shots + '/1-koppeln.png', fullPage: true });
  await page.fill('#code', code);
  await page.fill('#geraet', 'Testhandy');
  await page.click('#koppelnKnopf');
  await page.waitForSelector('#erfassung:not([hidden])');
  await page.waitForSelector('#arten button');

  // A birth, online.
  await page.fill('#ohrmarke', calf);
  await waitForText(page, '#ohrmarkeHinweis', calf.slice(0, 2));
  await page.fill('#mutter', mother);
  await page.selectOption('#geschlecht', '1');
  await page.selectOption('#rasse', { index: 0 });
  // Born "in five days": the birth dialog's question comes back as a warning, and "Trotzdem
  // speichern" stores it.
  const later = new Date(Date.now() + 5 * 86400000).toISOString().slice(0, 10);
  await page.fill('#datum', later);
  await page.screenshot({ path: shots + '/2-geburt.png', fullPage: true });
  await page.click('#speichern');
  await waitForText(page, '#antwortText', 'Datum liegt in der Zukunft');
  await page.screenshot({ path: shots + '/2-warnung.png', fullPage: true });
  await page.click('#trotzdem');
  await waitForText(page, '#antwortText', 'ist gespeichert');
  await waitForText(page, '#gespeichert', 'Geburt');

  // A death without a connection: it waits in the browser.
  await context.setOffline(true);
  await page.click('#arten button[data-art="tod"]');
  await page.fill('#ohrmarke', dead);
  await page.fill('#datum', new Date().toISOString().slice(0, 10));
  await page.selectOption('#todesart', '1');
  await page.click('#speichern');
  await waitForText(page, '#wartend', 'Verendung');
  await page.screenshot({ path: shots + '/3-offline.png', fullPage: true });
  const waiting = await page.evaluate(() => JSON.parse(localStorage.getItem('bovalo.wartend') || '[]').length);
  if (waiting !== 1) fail('one entry should wait offline, found ' + waiting);

  // Back online: the page sends what waits.
  await context.setOffline(false);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await waitForText(page, '#gespeichert', 'Verendung');
  const left = await page.evaluate(() => JSON.parse(localStorage.getItem('bovalo.wartend') || '[]').length);
  if (left !== 0) fail('nothing should wait after the connection returned, found ' + left);

  // The death is sent again as if its answer had been lost: the server stores it once.
  const again = await page.evaluate(async () => {
    const stored = JSON.parse(localStorage.getItem('bovalo.gespeichert'));
    const entry = stored[stored.length - 1];
    delete entry.text;
    const response = await fetch('/api/meldung', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + localStorage.getItem('bovalo.token') },
      body: JSON.stringify(entry),
    });
    return response.status;
  });
  if (again !== 200) fail('a resent entry should be answered 200, got ' + again);
  await page.screenshot({ path: shots + '/4-gespeichert.png', fullPage: true });
  if (problems.length) fail('the page reported errors: ' + problems.join(' | '));
} finally {
  await browser.close();
}
