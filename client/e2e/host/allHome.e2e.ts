// The all-organisations home in Chromium against a real nivakha-host, on 10 February 2026, with nine
// organisations: the overview cards (one organisation off balance, a quiet one, a user with a
// temporary PIN), the organisations page with its search field, a missing file failing its own row
// while the others fill, the notices column, the backup and add buttons only for an admin, and the
// settings page's update check against answers the test gives.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openOtherBooks } from '../../data/connections';
import { writeOpenings } from '../../data/ops/openings';
import { addOrganisationFile, setAccess } from '../../data/ops/organisations';
import { saveProfile } from '../../data/ops/profile';
import { mirrorUsers } from '../../data/ops/userMove';
import { listUsers } from '../../data/ops/users';
import { createVouchers, type NewVoucher } from '../../data/ops/vouchers';
import { listYears } from '../../data/ops/years';
import { systemAccounts } from '../../setup/newBooks';
import { seedBooks } from '../../setup/setupData';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { type AppRun, callApp, dismissWelcome, startApp, waitForPhase } from './app';
import { hasText, poll, select, visible } from './gate';
import { hostProgram } from './paths';
import { addPcUser, organisationProfile, prepareData, setUpPc } from './prepared';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
const users: Record<string, { id: number; name: string; login: string; role: string }> = {};
let template = '';

const NAMES = [
  'Seva Trust',
  'Gaushala Samiti',
  'Library Trust',
  'School Trust',
  'Temple Trust',
  'Health Trust',
  'Youth Club',
  'Old Records Trust',
];

const receipt = (yearId: number, no: number, date: string, rupees: number): NewVoucher => ({
  yearId,
  no,
  date,
  type: 'receipt',
  mode: 'cash',
  narration: '',
  createdBy: null,
  createdAt: `${date}T10:00:00`,
  lines: [
    { accountCode: 1999, debit: rupees * 100, credit: 0 },
    { accountCode: 505, debit: 0, credit: rupees * 100 },
  ],
});

/**
 * Village Water Trust (vahro.db) and eight more, org-002 … org-009, all with a 2025-26 year. Asha is
 * admin everywhere, Dev data entry everywhere, Mira manager of the first with a temporary PIN.
 * Temple Trust (org-006) has openings that do not tally; School Trust (org-005) last had an entry
 * made in November; Old Records Trust (org-009) is listed but its file is gone.
 */
beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-all-home-'));
  await prepareData(template, async (files) => {
    users.asha = {
      id: await setUpPc(files, { name: 'Asha Patel', login: 'asha', pin: '1234' }),
      name: 'Asha Patel',
      login: 'asha',
      role: 'admin',
    };
    const dev = await addPcUser(files, { name: 'Dev Joshi', login: 'dev', pin: '1234', role: 'dataEntry' });
    users.dev = { id: dev, name: 'Dev Joshi', login: 'dev', role: 'dataEntry' };
    await addPcUser(files, {
      name: 'Mira Shah',
      login: 'mira',
      pin: '1234',
      role: 'manager',
      mustChangePin: true,
    });
    const yearId = (await listYears(files.books))[0]!.id;
    await createVouchers(files.books, [receipt(yearId, 1, '2026-02-02', 5_000)]);
    const pcUsers = await listUsers(files.system);
    for (const [i, name] of NAMES.entries()) {
      const file = `org-${String(i + 2).padStart(3, '0')}.db`;
      const books = await openOtherBooks(file);
      const year = await seedBooks(books, systemAccounts, '2025-26');
      await saveProfile(books, organisationProfile(name), '2026-01-01T09:00:00');
      await mirrorUsers(books, pcUsers);
      if (name === 'Temple Trust') await writeOpenings(books, year.id, [[1999, 25_000]]);
      if (name === 'School Trust') await createVouchers(books, [receipt(year.id, 1, '2025-11-20', 700)]);
      if (name !== 'School Trust')
        await createVouchers(books, [receipt(year.id, 1, '2026-02-05', 100 * (i + 1))]);
      await books.close();
      const id = await addOrganisationFile(files.system, file, name, '2026-01-01T09:00:00');
      await setAccess(files.system, {
        userId: users.asha.id,
        organisationId: id,
        role: 'admin',
        active: true,
      });
      await setAccess(files.system, { userId: dev, organisationId: id, role: 'dataEntry', active: true });
    }
  });
  rmSync(path.join(template, 'in.orvalis.vahro', 'org-009.db'));
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

async function signIn(login: string): Promise<AppRun> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-all-home-run-'));
  cpSync(template, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(chromium.browser, cleanups, {
    dataHome,
    prepare: (page) => page.clock.setFixedTime(new Date(2026, 1, 10, 10, 0, 0)),
  });
  cleanups.push(async () => expect(run.errors).toEqual([]));
  await waitForPhase(run.page, 'signIn');
  await dismissWelcome(run.page);
  await callApp(run.page, 'signedIn', { ...users[login]!, active: true, mustChangePin: false, lang: 'en' });
  await waitForPhase(run.page, 'adminHome');
  return run;
}

const card = (page: Page, id: string) => page.locator(`[data-card="${id}"]`);
const menu = (page: Page, id: string) => page.locator(`[data-menu="${id}"]`);

async function screenshot(page: Page, name: string) {
  if (process.env.NIVAKHA_SHOTS)
    await page.screenshot({ path: path.join(process.env.NIVAKHA_SHOTS, `${name}.png`) });
}

describe('the overview', () => {
  it('fills its cards once every organisation is read', async () => {
    const { page } = await signIn('asha');
    await hasText(card(page, 'unbalanced').locator('.big-figure'), '1');
    await expect.poll(() => card(page, 'unbalanced').textContent()).toContain('Temple Trust');
    await expect.poll(() => card(page, 'quiet').textContent()).toContain('School Trust');
    await expect.poll(() => card(page, 'attention').textContent()).toContain('Mira Shah');
    await expect.poll(() => card(page, 'notices').textContent()).toContain('Temple Trust');
    await expect.poll(() => card(page, 'yearEnd').locator('.big-figure').textContent()).toBe('8');
    await expectAccessible(page, 'the overview');
    await screenshot(page, 'overview');

    await card(page, 'notices')
      .getByRole('button', { name: /^Show all/ })
      .click();
    const dialog = page.getByRole('dialog');
    await expect
      .poll(() => dialog.textContent())
      .toContain('Temple Trust · The trial balance of 2025-26 does not tally');
    expect(await dialog.textContent()).toContain('This PC · Mira Shah still has a temporary PIN');
    await page.keyboard.press('Escape');

    // Its own layout, chosen from the header as on the organisation home.
    await page.getByRole('button', { name: 'Customise' }).click();
    await page.getByRole('checkbox', { name: 'Show Quiet organisations' }).uncheck();
    await page.getByRole('button', { name: 'Done' }).click();
    await card(page, 'quiet').waitFor({ state: 'detached' });
    const stored = (await select(page, 'system', 'SELECT value FROM setting WHERE key = $1', [
      `adminhome.layout.${users.asha!.id}`,
    ])) as { value: string }[];
    expect(JSON.parse(stored[0]!.value)).toContainEqual({ id: 'quiet', on: false });
  });
});

describe('the organisations page', () => {
  it('searches nine organisations and fails only the missing file', async () => {
    const { page } = await signIn('asha');
    await menu(page, 'trusts').click();
    const search = page.getByRole('searchbox', { name: 'Find an organisation' });
    await visible(search);
    const row = (name: string) =>
      page.getByRole('row').filter({ has: page.getByRole('rowheader', { name }) });
    // The ninth organisation is read after the eight before it: on a busy machine that takes more
    // than a poll's usual second.
    await expect
      .poll(() => row('Old Records Trust').textContent(), { timeout: 15_000 })
      .toContain('Could not be read');
    await expect.poll(() => row('Youth Club').textContent()).toContain('2025-26');
    await expect.poll(() => row('Temple Trust').textContent()).toContain('Off by ₹250');
    await expect.poll(() => row('Village Water Trust').textContent()).toContain('Important');
    await expectAccessible(page, 'the organisations page');
    await screenshot(page, 'organisations');
    await search.fill('TRUST');
    await poll(() => page.locator('tbody tr').count()).toBe(7);

    await page.getByRole('button', { name: 'Cards' }).click();
    await visible(page.getByRole('button', { name: 'Back up Seva Trust' }));
    await visible(page.getByRole('button', { name: 'Add organisation', exact: true }));
    await expectAccessible(page, 'the organisation cards');
  });

  it('offers a data-entry user no backup and no adding', async () => {
    const { page } = await signIn('dev');
    await menu(page, 'trusts').click();
    await page.getByRole('button', { name: 'Cards' }).click();
    await visible(page.getByRole('button', { name: 'Open Seva Trust' }));
    expect(await page.getByRole('button', { name: /^Back up/ }).count()).toBe(0);
    expect(await page.getByRole('button', { name: /Add organisation/ }).count()).toBe(0);
  });
});

describe('the settings page', () => {
  it('checks for updates only when asked, and says calmly when it cannot', async () => {
    const { page } = await signIn('asha');
    let asked = 0;
    let answer: { status: number; body: string } = { status: 200, body: '{"version":"99.0.0"}' };
    await page.route('https://orvalis.in/version.json', (route) => {
      asked++;
      return route.fulfill({ status: answer.status, contentType: 'application/json', body: answer.body });
    });
    await menu(page, 'settings').click();
    await visible(page.getByRole('button', { name: 'Check for updates' }));
    expect(asked).toBe(0);
    // The version the program prints for --version.
    const version = execFileSync(hostProgram, ['--version'], { encoding: 'utf8' }).trim().split(' ')[1];
    await visible(
      page.getByRole('tabpanel', { name: 'About' }).getByText(`Version ${version}`, { exact: true }),
    );
    await expectAccessible(page, 'the settings page');
    await page.getByRole('button', { name: 'Check for updates' }).click();
    await expect
      .poll(() => page.locator('.update-answer').textContent())
      .toContain('New version 99.0.0 is available.');
    await visible(page.getByRole('button', { name: 'Download' }));
    answer = { status: 200, body: '{"version":"soon"}' };
    await page.getByRole('button', { name: 'Check for updates' }).click();
    await expect
      .poll(() => page.locator('.update-answer').textContent())
      .toContain('Could not check for updates');
    answer = { status: 200, body: '{"version":"0.0.1"}' };
    await page.getByRole('button', { name: 'Check for updates' }).click();
    await expect
      .poll(() => page.locator('.update-answer').textContent())
      .toContain('You have the latest version.');
    expect(asked).toBe(3);
    await page.getByRole('tab', { name: 'Appearance' }).click();
    await visible(page.getByRole('radio', { name: 'Dark theme' }).or(page.getByText('Dark theme')).first());
  });
});
