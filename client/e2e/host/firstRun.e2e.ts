// The real program (its test build) in a real window under Xvfb: a fresh PC goes through first-run setup,
// keyboard and pointer through WebKitWebDriver, its books starting with the usual accounts of a public
// trust, to the opened organisation. The screenshot of the result is
// kept in the build's test artefacts.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { trustChart } from '../../setup/trustChart';
import { artefactDir, requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';

const ENTER = '\uE007';
const cleanups: Array<() => Promise<void>> = [];

afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits until a script run in the page returns true. */
async function until(driver: Driver, script: string, what: string, timeoutMs = 20_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await driver.execute<boolean>(script))) {
    if (Date.now() > end) throw new Error(`the page never showed ${what}`);
    await sleep(100);
  }
}

const button = (text: string) => `//button[normalize-space()='${text}']`;
const field = (label: string) =>
  `//label[starts-with(normalize-space(), '${label}')]/following-sibling::input`;

it('walks a fresh PC through first run to the opened organisation', async () => {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-first-run-'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();

  // The welcome card shows once after start-up and also closes by itself.
  await until(driver, 'return !!document.querySelector("dialog[open]");', 'the welcome card');
  await driver.click(await driver.findElement(`//dialog[@open]${button('Continue')}`)).catch(() => undefined);
  await until(driver, 'return !document.querySelector("dialog[open]");', 'the welcome card closing');

  await until(
    driver,
    "return document.querySelector('.step-title')?.textContent === 'How should Nivakha look?';",
    'the look step',
  );
  // The books in English only.
  await driver.click(
    await driver.findElement(
      "//label[contains(@class, 'choice-card')][span[normalize-space()='English only']]",
    ),
  );
  await driver.click(await driver.findElement(button('Next')));
  await driver.findElement("//h3[normalize-space()='Start the books']");
  // The books start with the usual accounts of a public trust rather than empty.
  await driver.click(
    await driver.findElement("//label[contains(., 'Start with the usual accounts of a public trust')]/input"),
  );
  await screenshot(driver, 'first-run-books.png');
  await driver.click(await driver.findElement(button('Next')));

  const name = await driver.findElement(field('Organisation name'));
  await driver.type(name, 'Village Water Trust');
  await driver.type(await driver.findElement(field('City')), 'Anand');
  await driver.type(await driver.findElement(field('PIN code')), '388001');
  await driver.click(await driver.findElement(button('Next')));

  // The admin step opens with the name field in focus: the keyboard alone finishes the form.
  await until(
    driver,
    "return document.activeElement?.closest('.field')?.textContent.startsWith('Name') === true;",
    'the admin step',
  );
  await driver.type(await driver.findElement(field('Name')), 'Asha Patel');
  await driver.type(await driver.findElement(field('Login name')), 'Asha');
  await driver.type(await driver.findElement(field('PIN (4–6 digits)')), '0427');
  await driver.type(await driver.findElement(field('PIN again')), `0427${ENTER}`);

  const code = await driver.findElement("//p[contains(@class, 'recovery-code')]", 30_000);
  expect(await driver.execute<string>('return arguments[0].textContent;', [code])).toMatch(
    /^[0-9A-Z]{4}(-[0-9A-Z]{4}){3}$/,
  );
  await driver.click(await driver.findElement("//label[contains(@class, 'check')]/input"));
  await driver.click(await driver.findElement(button('Continue')));

  await driver.click(await driver.findElement(button('Organisations')));
  await driver.click(await driver.findElement("//button[@aria-label='Open Village Water Trust']", 20_000));
  await until(
    driver,
    "return document.querySelector('.titlebar-title')?.textContent.includes('Village Water Trust') === true;",
    'the opened organisation',
  );
  expect(
    await driver.invoke('db_select', {
      file: 'system',
      query: 'SELECT u.login, a.role FROM user u JOIN user_access a ON a.user_id = u.id',
      values: [],
    }),
  ).toEqual({ ok: [{ login: 'asha', role: 'admin' }] });
  // Every account of the ready chart, with both names and its group, is in the books file; the
  // schedule lines it names are its usual ones, so nothing is kept in schedule.map.
  const stored = await driver.invoke('db_select', {
    file: 'vahro.db',
    query: 'SELECT code, name_gu, name_en, acc_group FROM account ORDER BY code',
    values: [],
  });
  expect(stored).toEqual({
    ok: trustChart.map((a) => ({ code: a.code, name_gu: a.nameGu, name_en: a.nameEn, acc_group: a.group })),
  });
  expect(trustChart.length).toBeGreaterThanOrEqual(40);
  expect(
    await driver.invoke('db_select', {
      file: 'vahro.db',
      query: "SELECT count(*) AS n FROM setting WHERE key = 'schedule.map'",
      values: [],
    }),
  ).toEqual({ ok: [{ n: 0 }] });

  await until(
    driver,
    "return document.querySelector('.header')?.textContent.includes('Village Water Trust – Anand') === true;",
    'the organisation in the header',
  );
  await screenshot(driver, 'first-run-opened.png');
});

async function screenshot(driver: Driver, name: string) {
  // Two frames, so that the screenshot shows what was just drawn.
  await driver.executeAsync(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));',
  );
  mkdirSync(artefactDir, { recursive: true });
  writeFileSync(path.join(artefactDir, name), Buffer.from(await driver.screenshot(), 'base64'));
}
