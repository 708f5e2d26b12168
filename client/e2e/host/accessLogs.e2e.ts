// The access logs on the all-organisations home's settings page, in Chromium against a real
// nivakha-host: an organisation's log and the PC's, entries of one second in order of their ids
// across both files, the sign-in kind with failed recoveries and without PIN resets, one person's
// entries, dates marked and ignored when unreadable or outside the books' years, the pager forward
// and back, the report handed to the print preview (an organisation's and this PC's) and exported
// as CSV, and what a user who is admin nowhere sees.
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readCsv } from '../../books/export/readCsv.fixture';
import type { Connection } from '../../data/connection';
import { writeEvent } from '../../data/session';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { appState, callApp, dismissWelcome, startApp, waitForPhase } from './app';
import { hasText, poll, visible } from './gate';
import { prepareTrust, type TrustUser } from './trust';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
const template = { dir: '', users: {} as Record<string, TrustUser> };

/** An entry written with its own id, so that entries of one second can be told apart by it. */
const withId = (log: Connection, id: number, at: string, action: string, entity: string, data: object) =>
  log.execute(
    'INSERT INTO audit_log (id, at, user_id, action, entity, entity_id, new_json) VALUES ($1, $2, NULL, $3, $4, NULL, $5)',
    [id, at, action, entity, JSON.stringify(data)],
  );

/**
 * 13 June 2025: Mira's wrong PIN and a wrong recovery code, then her PIN reset by Asha. 14 June at
 * 09:00:00: a backup in the books (id 5000) and an import on the PC (id 5001) in the same second.
 * 20 June: 45 backups by Asha, one a minute, every third on the PC.
 */
beforeAll(async () => {
  template.dir = mkdtempSync(path.join(tmpdir(), 'nivakha-logs-'));
  template.users = await prepareTrust(template.dir, async ({ books, system }) => {
    const mira = 2;
    await writeEvent(system, {
      at: '2025-06-13T09:00:00',
      userId: mira,
      action: 'login_failed',
      entity: 'user',
      entityId: String(mira),
    });
    await writeEvent(system, {
      at: '2025-06-13T09:01:00',
      userId: null,
      action: 'recovery_failed',
      entity: 'recovery',
      entityId: null,
      data: { admin: 'Asha Patel' },
    });
    await writeEvent(system, {
      at: '2025-06-13T09:02:00',
      userId: 1,
      action: 'pin_reset',
      entity: 'user',
      entityId: String(mira),
    });
    await withId(books, 5000, '2025-06-14T09:00:00', 'backup', 'database', { path: '/media/usb/books.db' });
    await withId(system, 5001, '2025-06-14T09:00:00', 'import', 'database', { file: 'vahro.db' });
    for (let n = 1; n <= 45; n++) {
      await writeEvent(n % 3 === 0 ? system : books, {
        at: `2025-06-20T10:${String(n).padStart(2, '0')}:00`,
        userId: 1,
        action: 'backup',
        entity: 'database',
        entityId: null,
        data: { path: `/media/usb/copy-${n}.db` },
      });
    }
  });
}, 120_000);
afterAll(() => rmSync(template.dir, { recursive: true, force: true }));

/** The program on a copy of the template, `login` signed in, on the home's settings page. */
async function openLogs(login: string): Promise<Page> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-logs-run-'));
  cpSync(template.dir, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(chromium.browser, cleanups, {
    dataHome,
    prepare: (page) => page.clock.setFixedTime(new Date(2025, 5, 22, 10)),
  });
  cleanups.push(async () => expect(run.errors).toEqual([]));
  const { page } = run;
  await waitForPhase(page, 'signIn');
  await dismissWelcome(page);
  await callApp(page, 'signedIn', {
    ...template.users[login]!,
    active: true,
    mustChangePin: false,
    lang: 'en',
  });
  await waitForPhase(page, 'adminHome');
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('tab', { name: 'Access logs' }).click();
  return page;
}

const table = (page: Page) => page.getByRole('table', { name: 'Access logs' });
/** The rows as "when | who | what | details", once the table shows `first` on top. */
const rows = (page: Page) =>
  table(page)
    .locator('tbody tr')
    .evaluateAll((trs) =>
      trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent).join(' | ')),
    );
const whats = async (page: Page) => (await rows(page)).map((r) => r.split(' | ')[2]);
const field = (page: Page, name: string) => page.getByRole('textbox', { name, exact: true });
const choose = (page: Page, name: string, label: string) =>
  page.getByRole('combobox', { name, exact: true }).selectOption({ label });
async function days(page: Page, from: string, to = from) {
  await field(page, 'From').fill(from);
  await field(page, 'To').fill(to);
}

describe('an organisation’s log and the PC’s', () => {
  it('reads both files in order, by kind, person and day, and marks a date it cannot use', async () => {
    const page = await openLogs('asha');
    await visible(table(page).locator('tbody tr').first());
    await expectAccessible(page, 'the access logs');
    expect(await page.getByRole('combobox', { name: 'Log of' }).locator('option').allInnerTexts()).toEqual([
      'Village Water Trust',
      'This PC',
    ]);

    // One second, both files: the larger id first, whichever file holds it.
    await days(page, '14-06-2025');
    await poll(() => rows(page)).toEqual([
      '14-06-2025 09:00 | – | Data: imported | File: vahro.db',
      '14-06-2025 09:00 | – | Data: backed up | File: /media/usb/books.db',
    ]);

    await days(page, '13-06-2025');
    await choose(page, 'Kind', 'Sign-ins');
    await poll(() => whats(page)).toEqual([
      'Recovery code: wrong recovery code',
      'User Mira Shah: wrong PIN',
    ]);
    await choose(page, 'Kind', 'Users');
    await poll(() => rows(page)).toEqual(['13-06-2025 09:02 | Asha Patel | User Mira Shah: PIN reset | ']);
    await choose(page, 'Kind', 'Everything');
    await choose(page, 'Who', 'Mira Shah');
    await poll(() => whats(page)).toEqual(['User Mira Shah: wrong PIN']);
    await choose(page, 'Who', 'Everyone');

    // The PC's log: the books' backup is not in it.
    await days(page, '14-06-2025');
    await choose(page, 'Log of', 'This PC');
    await poll(() => whats(page)).toEqual(['Data: imported']);
    await choose(page, 'Log of', 'Village Water Trust');

    // A date that cannot be read, or lies outside the books' years, is marked and left out.
    await field(page, 'From').fill('31-02-2025');
    await hasText(
      page.getByRole('alert').filter({ hasText: 'not valid' }),
      'The date is not valid (day-month-year).',
    );
    expect(await field(page, 'From').getAttribute('aria-invalid')).toBe('true');
    await field(page, 'To').fill('01-01-2020');
    await visible(
      page.getByRole('alert').filter({ hasText: 'Date must be between 01-04-2025 and 31-03-2026.' }),
    );
    await poll(async () => (await rows(page)).length).toBeGreaterThan(50 / 5);
    // A date of the next year (or up to today) is a date of the books' span.
    await days(page, '14-06-2025', '31-03-2026');
    await poll(async () => (await whats(page)).at(-1)).toBe('Data: backed up');
    expect(await page.getByRole('alert').count()).toBe(0);
  });

  it('pages forward and back, starts again at the first page for a new size, and prints oldest first', async () => {
    const page = await openLogs('asha');
    await days(page, '20-06-2025');
    const range = page.locator('.pager-range');
    const first = async () => (await rows(page))[0]?.split(' | ').at(-1);
    await hasText(range, 'Showing 1–20 of 45');
    expect(await first()).toBe('File: /media/usb/copy-45.db');
    const pager = page.getByRole('navigation', { name: 'Pages', exact: true });
    const step = async (name: string, shows: string, top: number) => {
      await pager.getByRole('button', { name }).click();
      await hasText(range, shows);
      expect(await first()).toBe(`File: /media/usb/copy-${top}.db`);
    };
    await step('Next', 'Showing 21–40 of 45', 25);
    await step('Next', 'Showing 41–45 of 45', 5);
    expect(await pager.getByRole('button', { name: 'Next' }).isDisabled()).toBe(true);
    await step('Previous', 'Showing 21–40 of 45', 25);
    await step('First', 'Showing 1–20 of 45', 45);
    await step('Last', 'Showing 41–45 of 45', 5);
    await step('Previous', 'Showing 21–40 of 45', 25);
    await page.getByRole('combobox', { name: 'Rows per page' }).selectOption('50');
    await hasText(range, 'Showing 1–45 of 45');

    await page.getByRole('button', { name: 'Print' }).click();
    await visible(page.getByRole('dialog', { name: 'Print preview' }));
    const printing = (await appState(page)).printing as {
      report: { title: string; period: string; rows: { cells: Record<string, string> }[]; file: unknown };
      from: { org: { nameEn: string } | null; config: { printBrand: boolean } };
    };
    expect(printing.report.title).toBe('Access logs');
    expect(printing.report.period).toBe('20-06-2025 – 20-06-2025');
    expect(printing.report.rows.map((r) => r.cells.details)).toEqual(
      Array.from({ length: 45 }, (_, i) => `File: /media/usb/copy-${i + 1}.db`),
    );
    expect(printing.report.file).toEqual({
      report: { kind: 'history' },
      period: { kind: 'range', from: '2025-06-20', to: '2025-06-20' },
    });
    expect([printing.from.org?.nameEn, printing.from.config.printBrand]).toEqual([
      'Village Water Trust',
      true,
    ]);
    // The preview lays out the organisation's pages, oldest first.
    const preview = page.getByRole('dialog', { name: 'Print preview' });
    await poll(() => preview.getAttribute('data-state', { timeout: 2_000 })).toBe('ready');
    const paper = () =>
      preview.locator('.pv-print .pp-page').evaluateAll((pages) =>
        pages.map((p) => ({
          org: p.querySelector('.pp-name')?.textContent ?? null,
          title: p.querySelector('.pp-title-row')?.textContent ?? null,
          heading: [...p.querySelectorAll('thead th')].map((th) => th.textContent),
          rows: [...p.querySelectorAll('tbody tr')].map((tr) =>
            [...tr.querySelectorAll('td')].map((td) => td.textContent).join(' | '),
          ),
          foot: p.querySelector('.pp-foot')?.textContent ?? '',
        })),
      );
    const pages = await paper();
    expect([pages[0]?.org, pages[0]?.title]).toEqual([
      'Village Water Trust',
      'Access logs20-06-2025 – 20-06-2025',
    ]);
    expect(pages[0]?.heading).toEqual(['When', 'Who', 'What', 'Details']);
    expect(pages.flatMap((p) => p.rows)).toEqual(
      Array.from(
        { length: 45 },
        (_, i) =>
          `20-06-2025 10:${String(i + 1).padStart(2, '0')} | Asha Patel | Data: backed up | File: /media/usb/copy-${i + 1}.db`,
      ),
    );
    expect(pages.at(-1)?.foot).toContain(`Page ${pages.length} of ${pages.length} · Made with Nivakha`);
    await page.keyboard.press('Escape');
    await preview.waitFor({ state: 'detached' });

    // Export writes the same rows as CSV, named for the organisation as the PDF is.
    const out = mkdtempSync(path.join(tmpdir(), 'nivakha-logs-csv-'));
    cleanups.push(async () => rmSync(out, { recursive: true, force: true }));
    const host = (p: Page) =>
      p.evaluate(
        (file) =>
          (
            window as unknown as { nivakhaHost: { answerSaveDialog(p: string): void } }
          ).nivakhaHost.answerSaveDialog(file),
        path.join(out, 'log.csv'),
      );
    await host(page);
    await page.getByRole('button', { name: 'Export' }).click();
    await hasText(page.locator('.toast'), `CSV saved: ${path.join(out, 'log.csv')}`);
    const proposed = await page.evaluate(
      () =>
        (window as unknown as { nivakhaHost: { saveDialogsAsked(): { defaultPath: string }[] } }).nivakhaHost
          .saveDialogsAsked()
          .at(-1)?.defaultPath,
    );
    expect(path.basename(proposed ?? '')).toMatch(/^AccessLogs_20-06-2025_to_20-06-2025_[A-Za-z0-9-]+\.csv$/);
    const csv = readCsv(readFileSync(path.join(out, 'log.csv'), 'utf8'));
    expect(csv[0]).toEqual(['When', 'Who', 'What', 'Details']);
    expect(csv.slice(1).map((r) => r.join(' | '))).toEqual(pages.flatMap((p) => p.rows));

    // This PC's log prints its own entries without an organisation's head.
    await choose(page, 'Log of', 'This PC');
    await hasText(range, 'Showing 1–15 of 15');
    await page.getByRole('button', { name: 'Print' }).click();
    await poll(() => preview.getAttribute('data-state', { timeout: 2_000 })).toBe('ready');
    const pcPages = await paper();
    expect(pcPages.map((p) => p.org)).toEqual([null]);
    expect(pcPages[0]?.rows.map((r) => r.split(' | ').at(-1))).toEqual(
      Array.from({ length: 15 }, (_, i) => `File: /media/usb/copy-${(i + 1) * 3}.db`),
    );
    expect(pcPages[0]?.foot).toContain('Page 1 of 1 · Made with Nivakha');
  });

  it('shows a user who is admin nowhere that only an admin can see it', async () => {
    const page = await openLogs('mira');
    await visible(page.getByText('Only an Admin can see this.'));
    expect(await table(page).count()).toBe(0);
    expect((await appState(page)).phase).toBe('adminHome');
  });
});
