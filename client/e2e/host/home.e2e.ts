// The organisation home in Chromium against a real nivakha-host, on 10 February 2026: its cards over
// a year of entries (with last year's for the comparisons), the quick actions, the largest-voucher
// edit link for a manager only, a top head's link to its ledger on that account, customise mode (tick,
// move, reset with its question, Escape, Done stored per user), a stored layout that cannot be read,
// and the bell: its red dot clears on opening and returns with a new notice; the contacts reminder's
// "Don't remind me".
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cancelVoucher, createVouchers, type NewVoucher } from '../../data/ops/vouchers';
import { addEarlierYear, listYears } from '../../data/ops/years';
import { writeSetting } from '../../data/session';
import { yearFromLabel } from '../../domain/years';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { appState, callApp } from './app';
import { containsText, execute, hasText, poll, select, visible } from './gate';
import { openScreen, prepareTrust, type TrustUser } from './trust';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
const template = { dir: '', users: {} as Record<string, TrustUser> };
const TODAY = '2026-02-10';

function entry(
  yearId: number,
  no: number,
  date: string,
  debit: number,
  credit: number,
  rupees: number,
  type?: NewVoucher['type'],
): NewVoucher {
  const kind = type ?? (debit === 1999 || debit === 301 ? 'receipt' : 'payment');
  return {
    yearId,
    no,
    date,
    type: kind,
    mode: kind === 'transfer' ? null : [debit, credit].includes(1999) ? 'cash' : 'bank',
    narration: no % 3 === 0 ? `Entry ${no}` : '',
    createdBy: null,
    createdAt: `${date}T10:00:00`,
    lines: [
      { accountCode: debit, debit: rupees * 100, credit: 0 },
      { accountCode: credit, debit: 0, credit: rupees * 100 },
    ],
  };
}

/**
 * 2025-26: donations and rent each month, electricity and repairs paid, cash into the bank, a
 * transfer between banks, the largest receipt of February (₹25,000, no. 41) and a cancelled ₹90,000
 * payment; 2024-25 before it with less income up to 10 February. The last backup was 9 days ago.
 */
beforeAll(async () => {
  template.dir = mkdtempSync(path.join(tmpdir(), 'nivakha-home-'));
  template.users = await prepareTrust(template.dir, async ({ books }, yearId) => {
    const list: NewVoucher[] = [];
    let no = 0;
    const months = [
      '2025-04',
      '2025-05',
      '2025-06',
      '2025-07',
      '2025-08',
      '2025-09',
      '2025-10',
      '2025-11',
      '2025-12',
      '2026-01',
      '2026-02',
    ];
    for (const [i, month] of months.entries()) {
      list.push(entry(yearId, ++no, `${month}-05`, 1999, 101, 8_000 + i * 500));
      list.push(entry(yearId, ++no, `${month}-07`, 201, 1999, 2_500 + i * 100));
      if (i % 3 === 1) list.push(entry(yearId, ++no, `${month}-09`, 301, 102, 12_000));
      if (i % 4 === 2) list.push(entry(yearId, ++no, `${month}-10`, 202, 301, 4_000));
    }
    list.push(entry(yearId, ++no, '2026-02-03', 301, 1999, 5_000)); // cash into the bank
    list.push(entry(yearId, ++no, '2026-02-04', 302, 301, 3_000, 'transfer'));
    list.push(entry(yearId, 41, '2026-02-06', 1999, 101, 25_000));
    list.push(entry(yearId, 42, '2026-02-08', 202, 1999, 90_000));
    await createVouchers(books, list);
    const [v] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 42');
    await cancelVoucher(books, {
      id: v!.id,
      reason: 'entered twice',
      userId: null,
      at: '2026-02-08T11:00:00',
    });
    await addEarlierYear(books, { year: yearFromLabel('2024-25'), userId: null, at: '2026-02-01T10:00:00' });
    const earlier = (await listYears(books)).find((y) => y.label === '2024-25')!;
    await createVouchers(books, [
      entry(earlier.id, 1, '2024-06-05', 1999, 101, 40_000),
      entry(earlier.id, 2, '2024-07-07', 201, 1999, 30_000),
    ]);
    await writeSetting(books, 'backup.lastAt', '2026-02-01T18:00:00');
  });
});
afterAll(() => rmSync(template.dir, { recursive: true, force: true }));

async function screenshot(page: Page, name: string) {
  if (!process.env.NIVAKHA_SHOTS) return;
  const size = page.viewportSize();
  await page.setViewportSize({ width: 1366, height: 2200 });
  await page.screenshot({ path: path.join(process.env.NIVAKHA_SHOTS, `${name}.png`) });
  if (size) await page.setViewportSize(size);
}

const card = (page: Page, id: string) => page.locator(`[data-card="${id}"]`);

async function openHome(login: string, today = TODAY) {
  const run = await openScreen(chromium.browser, cleanups, template, login, 'home', { today });
  await visible(card(run.page, 'cash'));
  return run;
}

describe('the organisation home', () => {
  it('shows the cards with the figures of the year as on today', async () => {
    const { page } = await openHome('asha');
    await hasText(card(page, 'cash').locator('.big-figure'), '₹1,03,500');
    await expectAccessible(page, 'the organisation home');
    await screenshot(page, 'home-light');
    await callApp(page, 'setTheme', 'dark');
    await screenshot(page, 'home-dark');
  });
});

describe('what the home offers', () => {
  it('opens entry on Receipt from the quick action', async () => {
    const { page } = await openHome('asha');
    await card(page, 'actions').getByRole('button', { name: '+ New receipt' }).click();
    await poll(async () => (await appState(page)).screen).toBe('entry');
    expect((await appState(page)).navTarget).toEqual({ screen: 'entry', target: { type: 'receipt' } });
  });

  it('opens the ledger of a top head on that account', async () => {
    const { page } = await openHome('asha');
    // Electricity is where the most went: eleven bills, ₹33,000 in all.
    await card(page, 'topHeads').getByRole('button', { name: 'Open the Ledger of Electricity' }).click();
    await poll(async () => (await appState(page)).screen).toBe('ledger');
    expect((await appState(page)).navTarget).toEqual({ screen: 'ledger', target: { accountCode: 201 } });
    await hasText(page.locator('.ledger-count'), '11 entries');
    await containsText(page.locator('.ledger-picker .picker-card-label'), 'Electricity');
    await hasText(page.locator('.stat-strip .amount-out dd'), '₹33,000');
  });

  it('links the largest vouchers to their correction for a manager, not for data entry', async () => {
    const manager = await openHome('mira');
    const largest = card(manager.page, 'largest');
    await largest.getByRole('button', { name: '41' }).click();
    const dialog = manager.page.getByRole('dialog');
    await visible(dialog);
    await expect.poll(() => dialog.textContent()).toContain('41');
    await expectAccessible(manager.page, 'the correction dialog from the home');
    await manager.page.keyboard.press('Escape');

    const entry = await openHome('dev');
    await visible(card(entry.page, 'largest').getByRole('cell', { name: '41' }));
    expect(await card(entry.page, 'largest').getByRole('button', { name: /^\d+$/ }).count()).toBe(0);
    // Nor may data entry add accounts or back up.
    const actions = card(entry.page, 'actions');
    expect(await actions.getByRole('button', { name: '+ New Account' }).count()).toBe(0);
    expect(await actions.getByRole('button', { name: 'Back up now' }).count()).toBe(0);
  });
});

describe('customise mode', () => {
  const stored = (page: Page, userId: number) =>
    select(page, 'system', 'SELECT value FROM setting WHERE key = $1', [`dashboard.layout.${userId}`]);

  it('ticks, moves, resets after a question, leaves with Escape and stores with Done', async () => {
    const { page } = await openHome('asha');
    const asha = template.users.asha!;
    await page.getByRole('button', { name: 'Customise' }).click();
    await page.getByRole('checkbox', { name: 'Show Today' }).uncheck();
    await page.getByRole('button', { name: 'Move Cash and banks earlier' }).click();
    await expectAccessible(page, 'customise mode');
    await screenshot(page, 'home-customise');
    // Escape leaves without storing anything.
    await page.keyboard.press('Escape');
    await visible(card(page, 'today'));
    expect(await stored(page, asha.id)).toEqual([]);

    await page.getByRole('button', { name: 'Customise' }).click();
    await page.getByRole('checkbox', { name: 'Show Today' }).uncheck();
    await page.getByRole('button', { name: 'Move Cash and banks earlier' }).click();
    await page.getByRole('button', { name: 'Done' }).click();
    await hasText(page.locator('.toast'), 'Layout saved.');
    await poll(() =>
      page.locator('[data-card]').evaluateAll((cards) => cards.map((c) => c.getAttribute('data-card'))),
    ).toEqual(['actions', 'yearEnd', 'cash', 'year', 'chart', 'topHeads', 'recent', 'largest']);
    const [row] = (await stored(page, asha.id)) as { value: string }[];
    expect(JSON.parse(row!.value)).toEqual([
      { id: 'actions', on: true },
      { id: 'yearEnd', on: true },
      { id: 'cash', on: true },
      { id: 'today', on: false },
      { id: 'year', on: true },
      { id: 'chart', on: true },
      { id: 'topHeads', on: true },
      { id: 'recent', on: true },
      { id: 'contacts', on: false },
      { id: 'largest', on: true },
    ]);

    // Reset asks first, with "Go back" focused; Escape in the question keeps customise mode.
    await page.getByRole('button', { name: 'Customise' }).click();
    await page.getByRole('button', { name: 'Reset' }).click();
    const question = page.getByRole('dialog');
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    await page.keyboard.press('Escape');
    await question.waitFor({ state: 'detached' });
    await visible(page.getByRole('button', { name: 'Done' }));
    await page.getByRole('button', { name: 'Reset' }).click();
    await page.getByRole('button', { name: 'Yes, reset' }).click();
    await poll(() => page.getByRole('checkbox', { name: 'Show Today' }).isChecked()).toBe(true);
    await page.getByRole('button', { name: 'Done' }).click();
    await visible(card(page, 'today'));
  });

  it('keeps the last ticked card and shows placeholders for cards without content', async () => {
    const { page } = await openHome('asha', '2025-12-10');
    await page.getByRole('button', { name: 'Customise' }).click();
    // In December the year-end card has nothing to show yet.
    await hasText(
      page.locator('.card-slot', { hasText: 'Year end' }).locator('.card-placeholder'),
      'Shows from 1 February until the year ends.',
    );
    const ticked = page.getByRole('checkbox', { checked: true });
    while ((await ticked.count()) > 1) await ticked.first().uncheck();
    expect(await ticked.isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await visible(card(page, 'today'));
  });

  it('falls back to the standard cards when the stored layout cannot be read', async () => {
    const run = await openScreen(chromium.browser, cleanups, template, 'asha', 'home', {
      today: TODAY,
      before: async () => undefined,
    });
    await execute(run.page, 'system', 'INSERT INTO setting (key, value) VALUES ($1, $2)', [
      `dashboard.layout.${template.users.asha!.id}`,
      '[{"id": "recent", "on": fal',
    ]);
    await callApp(run.page, 'go', 'day');
    await callApp(run.page, 'go', 'home');
    await visible(card(run.page, 'chart'));
    expect(await run.page.locator('[data-card]').count()).toBe(9);
  });
});

describe('the bell', () => {
  const bell = (page: Page) => page.locator('.bell-button');
  const dot = (page: Page) => page.getByTestId('bell-dot');

  it('clears its red dot on opening and brings it back with a new notice', async () => {
    const { page } = await openHome('asha');
    await visible(dot(page));
    const label = await bell(page).getAttribute('aria-label');
    expect(label).toMatch(/^Notifications \(\d+\)$/);
    await bell(page).click();
    const list = page.locator('.bell-card');
    await visible(list);
    await expect.poll(() => list.locator('.notice').count()).toBeLessThanOrEqual(3);
    await expect.poll(() => list.textContent()).toContain('The last backup is 9 days old');
    await expectAccessible(page, 'the bell');
    await screenshot(page, 'home-bell');
    await poll(() => dot(page).count()).toBe(0);
    await page.keyboard.press('Escape');
    await list.waitFor({ state: 'detached' });
    const seen = (await select(
      page,
      'system',
      "SELECT value FROM setting WHERE key LIKE 'notices.seen.%'",
    )) as { value: string }[];
    expect(JSON.parse(seen[0]!.value)).toContain('backupOld|[]');

    // No backup at all is news again.
    await execute(page, 'vahro.db', "DELETE FROM setting WHERE key = 'backup.lastAt'");
    await callApp(page, 'reload');
    await visible(dot(page));
    await bell(page).click();
    await expect.poll(() => page.locator('.bell-card').textContent()).toContain('No backup taken yet');
  });

  it('lists every notice in a dialog and stops the contacts reminder with "Don\'t remind me"', async () => {
    const { page } = await openHome('asha');
    await bell(page).click();
    await page.getByRole('button', { name: /^Show all notifications/ }).click();
    const dialog = page.getByRole('dialog');
    await expect.poll(() => dialog.textContent()).toContain('No contact persons yet');
    await expectAccessible(page, 'all notifications');
    await dialog.getByRole('button', { name: "Don't remind me" }).click();
    await expect.poll(() => dialog.textContent()).not.toContain('No contact persons yet');
    const rows = (await select(
      page,
      'system',
      "SELECT value FROM setting WHERE key LIKE 'notices.dismissed.%'",
    )) as {
      value: string;
    }[];
    expect(JSON.parse(rows[0]!.value)).toEqual(['contactsNone:vahro.db']);
    await dialog.getByRole('button', { name: 'Close' }).click();
  });
});
