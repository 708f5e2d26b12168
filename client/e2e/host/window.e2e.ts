// The real program (its test build) in a real window under Xvfb, driven
// through WebKitWebDriver. Each test starts the program on a data folder of
// its own.
import { execFileSync } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { artefactDir, oldBooksTool, requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';

const CSP =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; " +
  "img-src 'self' data: blob:; connect-src 'self' ipc: https://orvalis.in";

interface Run {
  driver: Driver;
  home: string;
  dataFolder: string;
}

const runs: Run[] = [];

/** Starts the program with XDG_DATA_HOME and HOME in a fresh temporary folder. */
async function startProgram(prepare?: (dataFolder: string) => void): Promise<Run> {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-window-'));
  const dataFolder = path.join(home, 'data', 'in.orvalis.vahro');
  prepare?.(dataFolder);
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  const run = { driver, home, dataFolder };
  runs.push(run);
  await driver.waitForBridge();
  return run;
}

/** Process ids of the window program running on this data home. */
function programsOn(home: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (!cmdline.split('\0')[0]?.endsWith('nivakha-test')) continue;
      if (readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)) {
        pids.push(Number(entry));
      }
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return pids;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

afterEach(async () => {
  for (const run of runs.splice(0)) {
    await run.driver.stop();
    // The web view's own processes may still be writing their caches for a moment.
    for (let i = 0; i < 50 && programsOn(run.home).length > 0; i++) await sleep(100);
    rmSync(run.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
});

describe('the window', () => {
  it('opens at 1366 x 768 on the client, with the content security policy on every asset', async () => {
    const { driver } = await startProgram();
    const rect = await driver.windowRect();
    expect([rect.width, rect.height]).toEqual([1366, 768]);
    expect(await driver.execute('return document.title;')).toBe('Nivakha');
    expect(await driver.execute('return location.href;')).toBe('app://nivakha/index.html');

    // Every asset the page uses (its scripts, style sheets and their fonts),
    // fetched again to read its headers.
    const headers = await driver.executeAsync<Array<[string, string | null]>>(`
      const done = arguments[arguments.length - 1];
      const urls = [location.href];
      for (const s of document.querySelectorAll('script[src]')) urls.push(s.src);
      for (const sheet of document.styleSheets) {
        if (sheet.href) urls.push(sheet.href);
        for (const rule of sheet.cssRules) {
          if (rule instanceof CSSFontFaceRule) {
            for (const m of rule.cssText.matchAll(/url\\("?([^")]+)"?\\)/g)) urls.push(new URL(m[1], sheet.href).href);
          }
        }
      }
      Promise.all(urls.map((u) => fetch(u).then((r) => [u, r.headers.get('content-security-policy')])))
        .then(done, (e) => done([['fetch failed', String(e)]]));`);
    expect(headers.length).toBeGreaterThanOrEqual(4); // the page, its script, its style sheet, fonts
    expect(headers.some(([u]) => u.endsWith('.js'))).toBe(true);
    expect(headers.some(([u]) => u.endsWith('.woff2'))).toBe(true);
    for (const [url, policy] of headers) expect(policy, url).toBe(CSP);

    // The policy is in force: no inline script or eval; data: and blob:
    // images (the organisation logo) still load.
    const enforced = await driver.executeAsync<Record<string, unknown>>(`
      const done = arguments[arguments.length - 1];
      const s = document.createElement('script');
      s.textContent = 'window.__inlineRan = true;';
      document.head.appendChild(s);
      let evalRan = false;
      try { eval('evalRan = true'); } catch (e) {}
      const load = (src) => new Promise((resolve) => {
        const img = new Image(); img.onload = () => resolve(true); img.onerror = () => resolve(false); img.src = src;
      });
      const png = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
      const blob = new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], { type: 'image/png' });
      Promise.all([load('data:image/png;base64,' + png), load(URL.createObjectURL(blob))]).then(([dataImg, blobImg]) =>
        done({ inline: window.__inlineRan === true, evalRan, dataImg, blobImg }));`);
    expect(enforced).toEqual({ inline: false, evalRan: false, dataImg: true, blobImg: true });

    await driver.executeAsync(`
      const done = arguments[arguments.length - 1];
      document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
    mkdirSync(artefactDir, { recursive: true });
    writeFileSync(path.join(artefactDir, 'window.png'), Buffer.from(await driver.screenshot(), 'base64'));

    // The window cannot be made smaller than 1024 x 640, and the page hears
    // of the new size.
    await driver.execute(`
      window.__sizes = [];
      window.nivakhaHost.listen('resized', (size) => window.__sizes.push(size));`);
    await driver.setWindowRect({ width: 800, height: 500 });
    const shrunk = await driver.windowRect();
    expect([shrunk.width, shrunk.height]).toEqual([1024, 640]);
    const sizes = await driver.executeAsync<unknown[]>(`
      const done = arguments[arguments.length - 1];
      setTimeout(() => done(window.__sizes), 300);`);
    expect(sizes.at(-1)).toEqual({ width: 1024, height: 640, maximised: false });
  });

  it('answers commands through the bridge, and rejects what it does not know', async () => {
    const { driver, dataFolder } = await startProgram();
    expect(await driver.invoke('database_file_name')).toEqual({ ok: 'vahro.db' });
    // The version the program prints for --version.
    const version = execFileSync(windowProgram, ['--version'], { encoding: 'utf8' }).trim();
    expect(await driver.invoke('shell_app_version')).toEqual({ ok: version.replace(/^nivakha /, '') });
    expect(await driver.invoke('shell_path_separator')).toEqual({ ok: '/' });
    // Database commands answer from worker threads.
    expect(await driver.invoke('db_open', { file: 'system' })).toEqual({ ok: null });
    expect(
      await driver.invoke('db_select', {
        file: 'system',
        query: 'SELECT 40 + 2 AS n, ? AS t',
        values: ['હિસાબ'],
      }),
    ).toEqual({ ok: [{ n: 42, t: 'હિસાબ' }] });
    expect(existsSync(path.join(dataFolder, 'system.db'))).toBe(true);

    expect(await driver.invoke('no_such_command')).toEqual({ error: 'unknown command: no_such_command' });
    expect(await driver.invoke('shell_no_such_service')).toEqual({
      error: 'unknown command: shell_no_such_service',
    });
    const missingFile = await driver.invoke('db_select', { query: 'SELECT 1', values: [] });
    expect(missingFile.error).toMatch(/missing file/);
  });

  it('tells the page when an older books file is upgraded on open', async (context) => {
    const older = mkdtempSync(path.join(tmpdir(), 'nivakha-older-'));
    try {
      execFileSync(requireFile(oldBooksTool), [older], { stdio: 'pipe' });
    } catch (e) {
      rmSync(older, { recursive: true, force: true });
      if ((e as { status?: number }).status === 3) {
        context.skip('no books upgrade scripts exist yet, so no older books file can be made');
      }
      throw e;
    }
    const { driver } = await startProgram((dataFolder) => {
      mkdirSync(dataFolder, { recursive: true });
      copyFileSync(path.join(older, 'vahro.db'), path.join(dataFolder, 'vahro.db'));
      rmSync(older, { recursive: true, force: true });
    });
    // The client's start-up opens the books at once: the event switches its start-up screen to
    // "updating", which stays the step it ended in.
    let step: unknown = null;
    for (let i = 0; i < 100; i++) {
      step = await driver.execute(
        "const a = window.nivakhaApp && window.nivakhaApp.current; return a && a.phase !== 'loading' ? a.startup.step : null;",
      );
      if (step !== null) break;
      await sleep(100);
    }
    expect(step).toBe('updating');
  });

  it('restarts as a fresh instance after a restore, answering nothing', async () => {
    const { driver, home, dataFolder } = await startProgram();
    expect(await driver.invoke('db_open', { file: 'vahro.db' })).toEqual({ ok: null });
    expect(await driver.invoke('db_close', { file: 'vahro.db' })).toEqual({ ok: null });
    const backup = path.join(home, 'copy-of-books.db');
    copyFileSync(path.join(dataFolder, 'vahro.db'), backup);
    const before = programsOn(home);
    expect(before).toHaveLength(1);

    expect((await driver.invoke('stage_backup', { source: backup })).ok).toEqual(expect.any(String));
    const answer = await driver
      .executeAsync(
        `
      const done = arguments[arguments.length - 1];
      window.nivakhaHost.invoke('restore_database', { original: arguments[0], stamp: '20250401-101500', withSystem: false })
        .then((ok) => done({ ok }), (error) => done({ error }));
      setTimeout(() => done('no answer'), 3000);`,
        [backup],
      )
      .catch(() => 'no answer');
    expect(answer).toBe('no answer');

    let after: number[] = [];
    for (let i = 0; i < 100; i++) {
      after = programsOn(home);
      if (after.length === 1 && after[0] !== before[0]) break;
      await sleep(100);
    }
    try {
      expect(after).toHaveLength(1);
      expect(after[0]).not.toBe(before[0]);
      expect(existsSync(path.join(dataFolder, 'backups', '.restored-from'))).toBe(true);
    } finally {
      for (const pid of programsOn(home)) process.kill(pid, 'SIGTERM');
    }
  });

  it('lets the page finish its close-time work before the window closes', async () => {
    const { driver, dataFolder } = await startProgram();
    // The close-time work takes longer than the host waits for a first
    // answer, so this also shows that the page's hold is honoured.
    await driver.execute(`
      window.nivakhaHost.onCloseRequested(() => new Promise((resolve) => setTimeout(resolve, 6000))
        .then(() => window.nivakhaHost.invoke('db_open', { file: 'org-002.db' })));
      window.nivakhaHost.invoke('shell_close');`);
    const file = path.join(dataFolder, 'org-002.db');
    for (let i = 0; i < 150 && !existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
    expect(existsSync(file)).toBe(true);
  });
});

describe('the frame in the window', () => {
  it('draws its own title bar, opens an organisation, and closes from its close button', async () => {
    const { driver, home } = await startProgram();
    const phase = async (want: string) => {
      for (let i = 0; i < 100; i++) {
        if ((await driver.execute('return window.nivakhaApp.current.phase;')) === want) return;
        await sleep(100);
      }
      throw new Error(`never reached phase ${want}`);
    };
    await phase('setup');
    // A first admin, as first-run setup makes one, then signed in through the application state.
    const opened = await driver.executeAsync<unknown>(`
      const done = arguments[arguments.length - 1];
      const host = window.nivakhaHost;
      const app = window.nivakhaApp;
      (async () => {
        await host.invoke('db_execute', { file: 'vahro.db', query:
          "INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, 'સેવા ટ્રસ્ટ', 'Seva Trust', 'Surat')", values: [] });
        await host.invoke('db_execute', { file: 'vahro.db', query:
          "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')", values: [] });
        await host.invoke('db_execute', { file: 'system', query:
          "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Asha Patel', 'asha', 'admin', '!', 'en', '2025-04-01T09:00:00')", values: [] });
        await host.invoke('db_execute', { file: 'system', query:
          "INSERT INTO user_access (user_id, organisation_file_id, role) SELECT id, 1, 'admin' FROM user", values: [] });
        app.current.closeWelcome();
        await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
        await app.current.chooseOrganisation(app.current.organisations[0]);
        await document.fonts.ready;
      })().then(() => done('opened'), (e) => done(String(e)));`);
    expect(opened).toBe('opened');
    await phase('app');
    let title: unknown = '';
    for (let i = 0; i < 50 && title !== 'Nivakha · નિવાખા – Seva Trust'; i++) {
      title = await driver.execute("return document.querySelector('.titlebar-title').textContent;");
      await sleep(100);
    }
    // Both languages are offered and the books are not English only: both names of the product.
    expect(title).toBe('Nivakha · નિવાખા – Seva Trust');
    mkdirSync(artefactDir, { recursive: true });
    writeFileSync(path.join(artefactDir, 'frame.png'), Buffer.from(await driver.screenshot(), 'base64'));

    // The close button asks the window to close; the page's close work runs, then the program ends.
    await driver.execute("document.querySelector('.win-close').click();");
    for (let i = 0; i < 100 && programsOn(home).length > 0; i++) await sleep(100);
    expect(programsOn(home)).toEqual([]);
  });
});

describe('save_pdf', () => {
  it('writes the page as one A4 page with the Gujarati text shaped, and refuses other extensions', async () => {
    const { driver, home } = await startProgram();
    const out = path.join(home, 'out');
    mkdirSync(out);
    // A report-like page in the bundle's font; the text is the page's own.
    await driver.executeAsync(`
      const done = arguments[arguments.length - 1];
      document.body.innerHTML = '<main style="font-family: \\'Hind Vadodara\\'; padding: 20mm">' +
        '<h1 lang="gu">શ્રી સેવા ટ્રસ્ટ – આવક અને ખર્ચ ખાતું</h1><p>Receipts ₹ 1,25,000.00</p></main>';
      const sample = 'શ્રી સેવા Receipts';
      Promise.all(["400 16px 'Hind Vadodara'", "700 16px 'Hind Vadodara'"].map((f) => document.fonts.load(f, sample)))
        .then(() => document.fonts.ready).then(() => done(null));`);

    const pdf = path.join(out, 'Report.PDF');
    writeFileSync(pdf, 'an older file that must be replaced');
    expect(await driver.invoke('save_pdf', { path: pdf })).toEqual({ ok: null });
    const info = execFileSync('pdfinfo', [pdf]).toString();
    expect(info).toMatch(/^Pages:\s+1$/m);
    const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info);
    expect(size && [Math.round(Number(size[1])), Math.round(Number(size[2]))]).toEqual([595, 842]);
    expect(execFileSync('pdffonts', [pdf]).toString()).toMatch(/HindVadodara/);
    // As the web view writes it, shaped letters read back wrongly; given the page's words, the
    // host makes the PDF read back as written.
    const heading = 'શ્રી સેવા ટ્રસ્ટ – આવક અને ખર્ચ ખાતું';
    expect(execFileSync('pdftotext', [pdf, '-']).toString()).not.toContain(heading);
    const words = heading.split(' ');
    expect(await driver.invoke('save_pdf', { path: pdf, words })).toEqual({ ok: null });
    const text = execFileSync('pdftotext', [pdf, '-']).toString();
    expect(text).toContain(heading);
    expect(text).toContain('Receipts ₹ 1,25,000.00');
    expect(execFileSync('pdffonts', [pdf]).toString()).toMatch(/HindVadodara/);

    for (const refused of ['notes.txt', 'report.pdf.txt', 'report_pdf']) {
      const target = path.join(out, refused);
      expect(await driver.invoke('save_pdf', { path: target }), refused).toEqual({ error: 'not allowed' });
      expect(existsSync(target), refused).toBe(false);
    }
    const missingFolder = await driver.invoke('save_pdf', {
      path: path.join(out, 'no-such-folder', 'r.pdf'),
    });
    expect(typeof missingFolder.error).toBe('string');
    expect(missingFolder.error).not.toBe('');
    expect(readFileSync(pdf).subarray(0, 5).toString()).toBe('%PDF-');
  });
});
