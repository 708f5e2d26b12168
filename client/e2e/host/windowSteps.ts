// Steps the real-window tests share: the program started on a fresh home folder at its smallest size,
// waiting for what the window shows, pressing an element once it can take a press, choosing in a list,
// screenshots taken once the fonts and animations have settled, and a print preview saved as a PDF and
// read back with poppler.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { artefactDir, requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';

export const ENTER = '\uE007';

export const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The program on a home folder of its own, 1024 × 640, in first-run setup; `cleanups` stop and remove it. */
export async function startWindow(cleanups: Array<() => Promise<void>>, name: string): Promise<Driver> {
  const home = mkdtempSync(path.join(tmpdir(), `nivakha-${name}-`));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();
  await driver.setWindowRect({ width: 1024, height: 640 });
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup');
  return driver;
}

export async function until(driver: Driver, script: string, what: string, timeoutMs = 20_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await driver.execute<boolean>(script))) {
    if (Date.now() > end) throw new Error(`the window never showed ${what}`);
    await sleep(100);
  }
}

export const button = (text: string) => `//button[normalize-space()='${text}']`;
/** Inside the open dialog whose title is `title`. */
export const inDialog = (title: string, rest: string) =>
  `//dialog[@open][.//h2[normalize-space()='${title}']]${rest}`;
/** The field whose label reads `label`, after `scope`. */
export const field = (scope: string, label: string) =>
  `${scope}//label[normalize-space()='${label}']/following-sibling::*[self::input or self::select or self::textarea][1]`;
export const toastIs = (text: string) =>
  `return document.querySelector('.toast')?.textContent === ${JSON.stringify(text)};`;

/** Clicks the element as a pointer would, once it can take the click (a dialog may still be opening). */
export async function press(driver: Driver, xpath: string): Promise<void> {
  const end = Date.now() + 5_000;
  for (;;) {
    try {
      await driver.click(await driver.findElement(xpath));
      return;
    } catch (e) {
      if (!String(e).includes('not interactable') || Date.now() > end) throw e;
      await sleep(100);
    }
  }
}

/** Types into the field found by `xpath`. */
export async function typeInto(driver: Driver, xpath: string, text: string): Promise<void> {
  await driver.type(await driver.findElement(xpath), text);
}

/** Chooses the option with that text in the list found by `xpath`, as a change by the user does. */
export async function choose(driver: Driver, xpath: string, option: string): Promise<void> {
  const list = await driver.findElement(xpath);
  await driver.execute(
    `const list = arguments[0];
     const option = [...list.options].find((o) => o.textContent === arguments[1]);
     if (!option) throw new Error('no option ' + arguments[1]);
     list.value = option.value;
     list.dispatchEvent(new Event('change', { bubbles: true }));`,
    [list, option],
  );
}

export async function screenshot(driver: Driver, name: string): Promise<void> {
  // The fonts, the animations and two frames, so that the picture shows what was just drawn.
  await driver.executeAsync(`
    const done = arguments[0];
    const finite = document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity);
    Promise.all([document.fonts.ready, ...finite.map((a) => a.finished.catch(() => null))])
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
  await sleep(250);
  mkdirSync(artefactDir, { recursive: true });
  writeFileSync(path.join(artefactDir, name), Buffer.from(await driver.screenshot(), 'base64'));
}

/**
 * Saves the open print preview as a PDF at `chosen` (as if picked in the save dialog) once its pages
 * are ready; resolves to the path the dialog proposed.
 */
export async function savePreviewAsPdf(driver: Driver, chosen: string): Promise<string> {
  await until(
    driver,
    "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
    'the prepared pages',
    60_000,
  );
  await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [chosen]);
  await press(driver, button('Save PDF'));
  await until(driver, toastIs(`PDF saved: ${chosen}`), 'the saved PDF', 120_000);
  return driver.execute<string>('return window.nivakhaHost.saveDialogsAsked().at(-1).defaultPath;');
}

/** A PDF as poppler reads it: page count and size in points, the text of each page, the fonts. */
export function readPdf(pdf: string): { pages: number; size: number[]; text: string[]; fonts: string } {
  const info = execFileSync('pdfinfo', [pdf]).toString();
  const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info);
  return {
    pages: Number(/^Pages:\s+(\d+)$/m.exec(info)?.[1]),
    size: size ? [Math.round(Number(size[1])), Math.round(Number(size[2]))] : [],
    text: execFileSync('pdftotext', ['-layout', pdf, '-']).toString().split('\f').slice(0, -1),
    fonts: execFileSync('pdffonts', [pdf]).toString(),
  };
}

/** The first page of a PDF as a PNG in the test artefacts. */
export function keepFirstPage(pdf: string, name: string): void {
  mkdirSync(artefactDir, { recursive: true });
  const prefix = path.join(path.dirname(pdf), `${name}-page`);
  execFileSync('pdftoppm', ['-png', '-r', '80', '-f', '1', '-l', '1', '-singlefile', pdf, prefix]);
  copyFileSync(`${prefix}.png`, path.join(artefactDir, `${name}.png`));
}
