// Start-up of the client against a real nivakha-host: which phase it ends in, the one-time move of
// users out of an older books file, the organisation reopened from org.last, the appearance and
// language read from the system file, and the restore marker.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { chromiumPerFile } from '../browser';
import { addSystemUser, appState, dismissWelcome, Seeder, startApp, testPinHash, waitForPhase } from './app';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

/** 15 March 2026, 10:30:00 local time. */
const MARCH_15 = new Date(2026, 2, 15, 10, 30, 0);

describe('start-up', () => {
  it('ends in first-run setup on a fresh data folder, with the default books listed', async () => {
    const run = await startApp(chromium.browser, cleanups);
    await waitForPhase(run.page, 'setup');
    await dismissWelcome(run.page);

    const seed = Seeder.start(run.dataHome);
    try {
      expect(await seed.select('system', 'SELECT file, archived FROM organisation_file')).toEqual([
        { file: 'vahro.db', archived: 0 },
      ]);
      expect(await seed.select('system', 'SELECT count(*) AS n FROM user')).toEqual([{ n: 0 }]);
    } finally {
      await seed.stop();
    }
    expect(run.errors).toEqual([]);
  });

  it('moves users out of an older books file once, after a before-split copy', async () => {
    const seedOldBooks = async (seed: Seeder) => {
      await seed.execute(
        'vahro.db',
        'INSERT INTO user (id, name, login, role, pin_hash, active, must_change_pin, lang, created_at) ' +
          'VALUES (7, $1, $2, $3, $4, 1, 0, $5, $6)',
        ['Asha Patel', 'asha', 'admin', await testPinHash('2468'), 'en', '2024-04-01T09:00:00'],
      );
      await seed.execute('vahro.db', "INSERT INTO setting (key, value) VALUES ('ui.skin', 'maroon')");
    };
    const first = await startApp(chromium.browser, cleanups, {
      seed: seedOldBooks,
      prepare: (page) => page.clock.setFixedTime(MARCH_15),
    });
    await waitForPhase(first.page, 'signIn');
    expect((await appState(first.page)).skin).toBe('maroon');
    expect(await first.page.evaluate(() => document.documentElement.dataset.skin)).toBe('maroon');

    const backups = path.join(first.dataFolder, 'backups');
    const splitCopies = () => readdirSync(backups).filter((f) => f.startsWith('before-split-'));
    expect(splitCopies()).toEqual(['before-split-20260315-103000.db']);

    // A second start of the program on the same folder finds the users moved already.
    const second = await startApp(chromium.browser, cleanups, {
      dataHome: first.dataHome,
      prepare: (page) => page.clock.setFixedTime(new Date(2026, 2, 16, 8, 0, 0)),
    });
    await waitForPhase(second.page, 'signIn');
    expect(splitCopies()).toEqual(['before-split-20260315-103000.db']);

    const seed = Seeder.start(first.dataHome);
    try {
      const [moved] = await seed.select<{ pin_hash: string }>(
        'system',
        'SELECT pin_hash FROM user WHERE id = 7',
      );
      expect(moved?.pin_hash).toMatch(/^pbkdf2-sha256\$1000\$/);
      // The books keep a name copy whose PIN never verifies.
      expect(await seed.select('vahro.db', 'SELECT id, login, pin_hash FROM user')).toEqual([
        { id: 7, login: 'asha', pin_hash: '!' },
      ]);
      expect(
        await seed.select('system', 'SELECT user_id, role, active FROM user_access WHERE user_id = 7'),
      ).toEqual([{ user_id: 7, role: 'admin', active: 1 }]);
    } finally {
      await seed.stop();
    }
    expect([...first.errors, ...second.errors]).toEqual([]);
  });

  it.each([
    ['an archived file', 'org-002.db', 'Default Trust'],
    ['a file no longer listed', 'org-009.db', 'Default Trust'],
    ['a listed file', 'org-003.db', 'Third Trust'],
  ])('with org.last naming %s keeps the right books current', async (_case, last, shownName) => {
    const run = await startApp(chromium.browser, cleanups, {
      seed: async (seed) => {
        for (const [file, name] of [
          ['vahro.db', 'Default Trust'],
          ['org-002.db', 'Archived Trust'],
          ['org-003.db', 'Third Trust'],
        ] as const) {
          await seed.execute(
            file,
            'INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, $1, $1, $2)',
            [name, 'Surat'],
          );
          await seed.execute(
            'system',
            'INSERT INTO organisation_file (file, name, added_at) VALUES ($1, $2, $3)',
            [file, name, '2025-04-01T09:00:00'],
          );
        }
        await seed.execute('system', "UPDATE organisation_file SET archived = 1 WHERE file = 'org-002.db'");
        await seed.execute('system', "INSERT INTO setting (key, value) VALUES ('org.last', $1)", [last]);
        await addSystemUser(seed, { name: 'Asha', login: 'asha' });
      },
    });
    await waitForPhase(run.page, 'signIn');
    await run.page.waitForFunction(
      (name) =>
        (window as unknown as { nivakhaApp: { current: { org: { nameEn: string } | null } } }).nivakhaApp
          .current.org?.nameEn === name,
      shownName,
    );
    expect(run.errors).toEqual([]);
  });

  it('reads appearance and language from the system file; unknown values fall back', async () => {
    const run = await startApp(chromium.browser, cleanups, {
      seed: async (seed) => {
        await addSystemUser(seed, { name: 'Asha', login: 'asha' });
        for (const [key, value] of [
          ['ui.skin', 'crimson'],
          ['ui.lang', 'fr'],
          ['ui.theme', 'dark'],
          ['ui.look', 'glass'],
        ]) {
          await seed.execute('system', 'INSERT INTO setting (key, value) VALUES ($1, $2)', [key, value]);
        }
      },
      // The local store's copy is applied before any database is open; the system file's values win.
      prepare: async (page) => {
        await page.addInitScript(() => {
          localStorage.setItem('vahro.skin', 'blue');
          localStorage.setItem('vahro.theme', 'light');
          const seen: string[] = [];
          (window as unknown as { seenSkins: string[] }).seenSkins = seen;
          new MutationObserver(() => {
            const skin = document.documentElement.dataset.skin ?? '';
            if (seen.at(-1) !== skin) seen.push(skin);
          }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-skin'] });
        });
      },
    });
    await waitForPhase(run.page, 'signIn');
    const state = await appState(run.page);
    expect([state.skin, state.lang, state.theme, state.look]).toEqual(['teal', 'en', 'dark', 'glass']);
    expect(await run.page.evaluate(() => (window as unknown as { seenSkins: string[] }).seenSkins)).toEqual([
      'blue',
      'teal',
    ]);
    expect(
      await run.page.evaluate(() => [
        document.documentElement.dataset.theme,
        document.documentElement.dataset.look,
        document.documentElement.lang,
        localStorage.getItem('vahro.skin'),
        localStorage.getItem('vahro.theme'),
      ]),
    ).toEqual(['dark', 'glass', 'en', 'teal', 'dark']);
    expect(run.errors).toEqual([]);
  });

  it('stops on a failure with its text, and tries again from the start when asked', async () => {
    const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-app-'));
    cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
    const books = path.join(dataHome, 'in.orvalis.vahro', 'vahro.db');
    mkdirSync(path.dirname(books), { recursive: true });
    writeFileSync(
      books,
      'this is not a database, but a note someone saved under the wrong name\n'.repeat(20),
    );

    const run = await startApp(chromium.browser, cleanups, { dataHome });
    const retry = run.page.getByRole('button', { name: 'Try again' });
    await retry.waitFor();
    expect(await run.page.getByRole('heading', { name: 'Nivakha could not start' }).count()).toBe(1);
    expect((await appState(run.page)).startup).toEqual({
      step: 'starting',
      error: expect.stringMatching(/not a database/),
    });
    expect(await run.page.evaluate(() => document.activeElement?.textContent)).toBe('Try again');

    rmSync(books);
    await run.page.keyboard.press('Enter');
    await waitForPhase(run.page, 'setup');
    expect(run.errors).toEqual([]);
  });

  it('shows the welcome card for five seconds, paused while the pointer rests on it', async () => {
    const run = await startApp(chromium.browser, cleanups, {
      prepare: (page) => page.clock.install({ time: MARCH_15 }),
    });
    await waitForPhase(run.page, 'setup');
    const card = run.page.getByRole('dialog');
    await card.getByText('Closes in 5 seconds').waitFor();
    await run.page.clock.runFor(2000);
    await card.getByText('Closes in 3 seconds').waitFor();

    await card.getByRole('heading', { name: 'Welcome' }).hover();
    await card.getByText('Paused').waitFor();
    await run.page.clock.runFor(30_000);
    expect(await card.count()).toBe(1);

    // Leaving starts the count again at five.
    await run.page.mouse.move(5, 700);
    await card.getByText('Closes in 5 seconds').waitFor();
    await run.page.clock.runFor(5000);
    await card.waitFor({ state: 'detached' });
    expect(run.errors).toEqual([]);
  });

  it('logs a restore found by its marker in the books and says so', async () => {
    const dataHome = folderWithRestoreMarker();
    const run = await startApp(chromium.browser, cleanups, {
      dataHome,
      prepare: (page) => page.clock.setFixedTime(MARCH_15),
    });
    await waitForPhase(run.page, 'setup');
    expect((await appState(run.page)).toastMessage?.text).toBe(
      'Data restored from /media/usb/vahro-backup.db',
    );
    const seed = Seeder.start(dataHome);
    try {
      expect(
        await seed.select(
          'vahro.db',
          "SELECT at, user_id, entity_id, new_json FROM audit_log WHERE action = 'restore' AND entity = 'database'",
        ),
      ).toEqual([
        {
          at: '2026-03-15T10:30:00',
          user_id: null,
          entity_id: null,
          new_json: '{"from":"/media/usb/vahro-backup.db"}',
        },
      ]);
    } finally {
      await seed.stop();
    }
    expect(existsSync(path.join(dataHome, 'in.orvalis.vahro', 'backups', '.restored-from'))).toBe(false);
    expect(run.errors).toEqual([]);
  });

  it('logs a restore once when the last start stopped before taking the marker', async () => {
    const dataHome = folderWithRestoreMarker();
    const first = await startApp(chromium.browser, cleanups, { dataHome });
    await waitForPhase(first.page, 'setup');
    await first.page.context().close();
    await first.server.close();
    // The state a stop right after the entry leaves: the entry written, the marker still there.
    writeFileSync(path.join(dataHome, 'in.orvalis.vahro', 'backups', '.restored-from'), '/media/usb/vahro-backup.db');
    const second = await startApp(chromium.browser, cleanups, { dataHome });
    await waitForPhase(second.page, 'setup');
    const seed = Seeder.start(dataHome);
    try {
      expect(
        await seed.select('vahro.db', "SELECT count(*) AS n FROM audit_log WHERE action = 'restore'"),
      ).toEqual([{ n: 1 }]);
    } finally {
      await seed.stop();
    }
    expect(existsSync(path.join(dataHome, 'in.orvalis.vahro', 'backups', '.restored-from'))).toBe(false);
    expect(second.errors).toEqual([]);
  });
});

/** A data folder whose backup folder holds the marker a restore leaves for the restarted program. */
function folderWithRestoreMarker(): string {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-app-'));
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const backups = path.join(dataHome, 'in.orvalis.vahro', 'backups');
  mkdirSync(backups, { recursive: true });
  writeFileSync(path.join(backups, '.restored-from'), '/media/usb/vahro-backup.db');
  return dataHome;
}
