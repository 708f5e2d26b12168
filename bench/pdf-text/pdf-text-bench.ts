// The cost of making a long Gujarati report's PDF read back as written: a report of about 500 pages
// (one volume of an audit pack) whose every row holds Gujarati account names and narrations, laid
// out by the real print preview in the program's window (the test build, under Xvfb, through
// WebKitWebDriver), then written to PDF twice:
//
// - the baseline: the web view's own write, without words (what save_pdf did before);
// - the preview's Save PDF, which sends the pages' words and has the host mark them.
//
// The marking alone is then timed on a copy of the baseline's PDF by pdf_text_bench (the host's
// code, the bundled fonts), and its ratio to the web view's write is printed. The words include a
// receipt number in Gujarati digits on every row, so the list is as long as the host takes.
// Usage: node pdf-text-bench.mjs <nivakha-test> <pdf_text_bench> <fonts folder> <out folder> [rows]

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Driver } from '../../client/e2e/host/webdriver';

const [program, markBench, fonts, outDir, rowsArg] = process.argv.slice(2);
if (!program || !markBench || !fonts || !outDir)
  throw new Error(
    'usage: node pdf-text-bench.mjs <nivakha-test> <pdf_text_bench> <fonts folder> <out folder> [rows]',
  );
const ROWS = Number(rowsArg ?? 11500);
mkdirSync(outDir, { recursive: true });
const out = path.resolve(outDir);

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const seconds = (ms: number) => `${(ms / 1000).toFixed(1)} s`;

async function until(driver: Driver, script: string, what: string, timeoutMs: number, every = 500) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await driver.execute<boolean>(script).catch(() => false)) return;
    if (Date.now() > end) throw new Error(`never saw ${what}`);
    await sleep(every);
  }
}

/**
 * Has the host write the window's pages to `file` (with `words`, or as the web view writes them)
 * and returns the seconds until the page had its answer, by the page's clock. No WebDriver call is
 * made until the file has its name: each runs a script in the page, which waits while the web
 * view prints.
 */
async function timedSave(driver: Driver, file: string, words: readonly string[]): Promise<number> {
  rmSync(file, { force: true });
  await driver.execute(
    `window.__save = { started: performance.now(), done: 0, error: '' };
     window.nivakhaHost.savePdf(arguments[0], arguments[1]).then(
       () => { window.__save.done = performance.now(); },
       (e) => { window.__save.error = String(e); window.__save.done = performance.now(); });`,
    [file, words],
  );
  while (!existsSync(file)) await sleep(200);
  await until(driver, 'return window.__save.done > 0;', 'the answer', 10 * 60_000);
  const save = await driver.execute<{
    started: number;
    done: number;
    error: string;
  }>('return window.__save;');
  if (save.error) throw new Error(`save_pdf: ${save.error}`);
  return save.done - save.started;
}

const pdfPages = (file: string) =>
  Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [file]).toString())?.[1]);
const pdfSize = (file: string) => `${(statSync(file).size / 1e6).toFixed(1)} MB`;

const home = mkdtempSync(path.join(tmpdir(), 'nivakha-pdf-text-bench-'));
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: path.join(home, 'data'),
};
const driver = await Driver.start(program, env);
try {
  await driver.waitForBridge();
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup', 60_000);
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query) => host.invoke('db_execute', { file, query, values: [] });
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, city_en, short_name) VALUES (1, 'શ્રી સેવા ટ્રસ્ટ', 'Shri Seva Trust', 'Vadodara', 'SST')");
      await run('vahro.db', "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
      await run('system', "INSERT INTO user (id, name, login, role, pin_hash, lang, created_at) VALUES (1, 'Treasurer', 'treasurer', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, 1, 'admin')");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Treasurer', login: 'treasurer', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
    })().then(() => done('opened'), (e) => done(String(e)));`);
  if (opened !== 'opened') throw new Error(opened);
  await until(driver, 'return window.nivakhaApp.current.year !== null;', 'the year', 60_000);

  // A cash book of Gujarati rows from a fixed seed, handed to the preview as a screen would.
  const prepareStarted = Date.now();
  await driver.execute(
    `const rows = arguments[0];
     const accounts = ['દાન ખાતું', 'ભાડાની આવક', 'વીજળી ખર્ચ', 'પગાર ખર્ચ', 'ટ્રસ્ટ ફંડ', 'બેંક ઓફ બરોડા', 'સ્ટેશનરી ખર્ચ',
       'મકાન સમારકામ', 'પ્રવૃત્તિ ખર્ચ', 'શિષ્યવૃત્તિ સહાય', 'ગૌશાળા નિભાવ', 'અન્નક્ષેત્ર ખર્ચ'];
     const words = ['શ્રી', 'ટ્રસ્ટની', 'પ્રવૃત્તિ', 'માટે', 'દાન', 'કિંમત', 'વાર્ષિક', 'સભ્ય', 'ફી', 'ધર્માદા', 'ઉત્સવ',
       'પ્રસાદ', 'વ્યવસ્થા', 'સમારકામ', 'બિલ', 'ચૂકવણી', 'રોકડ', 'જમા', 'શિક્ષણ', 'સહાય', 'દવાખાનું', 'ભોજન', 'યાત્રા',
       'મંદિર', 'સ્મૃતિમાં', 'કુટુંબ', 'પરિવાર', 'ત્રિમાસિક', 'ખર્ચ', 'આવક'];
     let seed = 20250401;
     const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
     const digits = (n) => [...String(n)].map((d) => String.fromCharCode(0x0ae6 + Number(d))).join('');
     const money = (p) => (p / 100).toFixed(2);
     let balance = 0;
     const list = [];
     for (let i = 0; i < rows; i++) {
       const inflow = next(3) !== 0;
       const amount = 1000 + next(500000);
       balance += inflow ? amount : -amount;
       const narration = Array.from({ length: 3 + next(4) }, () => words[next(words.length)]).join(' ') + ', પાવતી નં. ' + digits(i + 1);
       list.push({
         cells: {
           sr: String(i + 1), date: '01-04-2025', vno: String(i + 1), code: String(100 + next(12)),
           acc: accounts[next(accounts.length)] + '\\n' + narration,
           in: inflow ? money(amount) : '', out: inflow ? '' : money(amount), balance: money(balance),
         },
         sums: { in: inflow ? amount : 0, out: inflow ? 0 : amount },
         balance,
       });
     }
     window.nivakhaApp.current.printReport({
       kind: 'table', title: 'રોકડ મેળ', period: '2025-26',
       columns: [
         { key: 'sr', heading: 'ક્રમ', width: 6 }, { key: 'date', heading: 'તારીખ', width: 12 },
         { key: 'vno', heading: 'વાઉચર', width: 8 }, { key: 'code', heading: 'કોડ', width: 6 },
         { key: 'acc', heading: 'ખાતું / વિગત', width: 32 },
         { key: 'in', heading: 'જમા', width: 12, right: true, summed: true },
         { key: 'out', heading: 'ઉધાર', width: 12, right: true, summed: true },
         { key: 'balance', heading: 'સિલક', width: 12, right: true },
       ],
       rows: list,
       carry: { labelColumn: 'acc', balanceColumn: 'balance' },
       totals: [],
     });`,
    [ROWS],
  );
  await until(
    driver,
    "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
    'the prepared pages',
    60 * 60_000,
  );
  const pages = Number(
    await driver.execute<string>("return document.querySelector('.print-preview').dataset.pages;"),
  );
  console.log(
    `${ROWS} rows of Gujarati on ${pages} pages, prepared in ${seconds(Date.now() - prepareStarted)}`,
  );

  // The pages' words, as the preview collects them for its Save PDF.
  const words = await driver.execute<string[]>(`
    const found = new Set();
    const walker = document.createTreeWalker(document.querySelector('.pv-print'), NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode())
      for (const [run] of n.nodeValue.matchAll(/[\\u0A80-\\u0AFF\\u200C\\u200D]+/g))
        if (run.length <= 80 && /[\\u0A80-\\u0AFF]/.test(run) && found.size < 20000) found.add(run);
    return [...found];`);
  const wordsFile = path.join(out, 'words.txt');
  writeFileSync(wordsFile, words.join('\n'));

  // Baseline: the web view's own write.
  const raw = path.join(out, 'gujarati-raw.pdf');
  const webView = await timedSave(driver, raw, []);
  console.log(`the web view's PDF: ${seconds(webView)} (${pdfPages(raw)} pages, ${pdfSize(raw)})`);

  // The same with the pages' words: the web view's write, then the host's marking.
  const marked = path.join(out, 'gujarati-marked.pdf');
  const withWords = await timedSave(driver, marked, words);
  console.log(
    `with ${words.length} words: ${seconds(withWords)} (${pdfPages(marked)} pages, ${pdfSize(marked)}); ` +
      `${seconds(withWords - webView)} more than the web view's own write`,
  );
  const middle = String(Math.ceil(pages / 2));
  const sample = execFileSync('pdftotext', ['-f', middle, '-l', middle, marked, '-'])
    .toString()
    .split('\n')
    .find((l) => l.includes('પાવતી'));
  console.log(`  a line of page ${middle} as extracted: ${sample ?? '(none)'}`);

  // The baseline again: how much the web view's own write varies on this machine.
  const again = await timedSave(driver, path.join(out, 'gujarati-raw-again.pdf'), []);
  console.log(`the web view's PDF again: ${seconds(again)}`);

  // The preview's own Save PDF, as a user saves it (its words collected from the pages).
  const saved = path.join(out, 'gujarati-saved.pdf');
  rmSync(saved, { force: true });
  await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [saved]);
  const clicked = Date.now();
  await driver.execute(
    "[...document.querySelectorAll('.pv-actions button')].find((b) => b.textContent === 'Save PDF').click();",
  );
  while (!existsSync(saved)) await sleep(200);
  console.log(`the preview's Save PDF: the file in ${seconds(Date.now() - clicked)}`);

  // The marking alone, on copies of the web view's PDF.
  const report = execFileSync(markBench, [raw, wordsFile, fonts, '3']).toString();
  process.stdout.write(report.replace(/^/gm, '  '));
  const median = Number(/^median: ([\d.]+) s$/m.exec(report)?.[1]);
  const processor = Number(/^processor median: ([\d.]+) s$/m.exec(report)?.[1]);
  console.log(
    `marking: ${median.toFixed(2)} s (${processor.toFixed(2)} s of processor time) for ${pages} pages; ` +
      `ratio to the web view's write: ${(median / (webView / 1000)).toFixed(3)}`,
  );
} finally {
  await driver.stop();
  rmSync(home, { recursive: true, force: true });
}
