// Backups and restore in Chromium against a real nivakha-host: "Back up now" on the Backup tab, a
// backup of another trust refused, the restore of the organisation's own backup (with a close asked
// for while it runs), the program's fresh start that logs it, the automatic copies at the next close,
// and the all-organisations backup page. The folder and file choosers answer what the test says.
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openOtherBooks } from '../../data/connections';
import { vacuumInto } from '../../data/ops/backups';
import { addOrganisationFile, setAccess } from '../../data/ops/organisations';
import { saveProfile } from '../../data/ops/profile';
import { mirrorUsers } from '../../data/ops/userMove';
import { listUsers } from '../../data/ops/users';
import { systemAccounts } from '../../setup/newBooks';
import { seedBooks } from '../../setup/setupData';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { type AppRun, appState, callApp, dismissWelcome, startApp, waitForPhase } from './app';
import { execute, hasText, poll, select, visible } from './gate';
import { addPcUser, organisationProfile, prepareData, setUpPc } from './prepared';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

const ASHA = { name: 'Asha Patel', login: 'asha', pin: '1234' };
const users: Record<string, { id: number; name: string; login: string; role: string }> = {};
let template = '';
/** A backup of Seva Trust's books, another organisation's. */
let sevaBackup = '';

/**
 * Two organisations: Village Water Trust (short name ABC, vahro.db), where Asha is admin and Mira
 * manager, and Seva Trust (SVT, org-002.db), where Asha is admin.
 */
beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-backup-'));
  await prepareData(template, async (files) => {
    users.asha = { id: await setUpPc(files, ASHA), name: ASHA.name, login: 'asha', role: 'admin' };
    await saveProfile(files.books, { ...organisationProfile('Village Water Trust'), shortName: 'ABC' });
    const mira = await addPcUser(files, { name: 'Mira Shah', login: 'mira', pin: '1234', role: 'manager' });
    users.mira = { id: mira, name: 'Mira Shah', login: 'mira', role: 'manager' };
    const seva = await openOtherBooks('org-002.db');
    await seedBooks(seva, systemAccounts, '2025-26');
    await saveProfile(seva, { ...organisationProfile('Seva Trust'), shortName: 'SVT' });
    await mirrorUsers(seva, await listUsers(files.system));
    const id = await addOrganisationFile(files.system, 'org-002.db', 'Seva Trust', '2026-03-01T09:00:00');
    await setAccess(files.system, { userId: users.asha.id, organisationId: id, role: 'admin', active: true });
    // The other trust's backup lies in a folder of its own.
    sevaBackup = path.join(template, 'seva-stick', '002-SVT-20260301-090000.db');
    mkdirSync(path.dirname(sevaBackup));
    await vacuumInto(seva, sevaBackup);
    await seva.close();
  });
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

const dataFolder = (run: AppRun) => run.dataFolder;
const toast = (page: Page) => page.locator('.toast');

function usbFolder(): string {
  const folder = mkdtempSync(path.join(tmpdir(), 'nivakha-stick-'));
  cleanups.push(async () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

/** A fresh copy of the PC; the user signed in on the all-organisations home. */
async function signIn(login: string, run?: AppRun): Promise<AppRun> {
  if (!run) {
    const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-backup-run-'));
    cpSync(template, dataHome, { recursive: true });
    cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
    run = await startApp(chromium.browser, cleanups, { dataHome });
    cleanups.push(async () => expect(run!.errors).toEqual([]));
  }
  await waitForPhase(run.page, 'signIn');
  await dismissWelcome(run.page);
  const user = users[login]!;
  await callApp(run.page, 'signedIn', { ...user, active: true, mustChangePin: false, lang: 'en' });
  await waitForPhase(run.page, 'adminHome');
  return run;
}

async function openOrganisation(run: AppRun, index = 0): Promise<void> {
  await callApp(run.page, 'chooseOrganisation', (await appState(run.page)).organisations[index]);
  await waitForPhase(run.page, 'app');
}

async function openBackupTab(run: AppRun): Promise<void> {
  await openOrganisation(run);
  await callApp(run.page, 'go', 'set', { settingsTab: 'backup' });
  await visible(run.page.getByRole('heading', { name: 'Back up to USB or a folder' }));
}

const backupFiles = (folder: string) =>
  readdirSync(folder)
    .filter((n) => n.endsWith('.db'))
    .sort();
const autoCopies = (run: AppRun) =>
  readdirSync(path.join(dataFolder(run), 'backups')).filter((n) => n.startsWith('auto-'));

describe('the Backup tab', () => {
  it('backs up now into the chosen folder, remembers it and says when the last backup was', async () => {
    const run = await signIn('asha');
    const { page } = run;
    await openBackupTab(run);
    expect(await page.getByRole('tab', { selected: true }).textContent()).toBe('Backup');
    await visible(page.getByText('No backup has been taken yet.'));
    await visible(page.getByText('"Back up now" copies only Village Water Trust.'));
    await expectAccessible(page, 'the Backup tab');

    // Cancelling the folder chooser does nothing.
    run.server.dialogs.folder = null;
    await page.getByRole('button', { name: 'Back up now' }).click();
    await poll(async () => run.server.dialogCalls.length).toBe(1);

    const usb = usbFolder();
    run.server.dialogs.folder = usb;
    await page.getByRole('button', { name: 'Back up now' }).click();
    await poll(async () => backupFiles(usb).length).toBe(2);
    const [books, system] = backupFiles(usb);
    expect(books).toMatch(/^001-ABC-\d{8}-\d{6}\.db$/);
    expect(system).toBe(books!.replace(/\.db$/, '.system.db'));
    await hasText(toast(page), `Backup saved: ${path.join(usb, books!)}`);
    expect(
      await select(page, 'vahro.db', "SELECT count(*) AS n FROM audit_log WHERE action = 'backup'"),
    ).toEqual([{ n: 1 }]);
    const [lastAt] = (await select(
      page,
      'vahro.db',
      "SELECT value FROM setting WHERE key = 'backup.lastAt'",
    )) as {
      value: string;
    }[];
    expect(books).toContain(lastAt!.value.slice(0, 10).replace(/-/g, ''));
    const shown = `${lastAt!.value.slice(8, 10)}-${lastAt!.value.slice(5, 7)}-${lastAt!.value.slice(0, 4)} ${lastAt!.value.slice(11, 16)}`;
    await visible(page.getByText(`Last backup: ${shown} (today).`));
    await visible(page.getByText(`Backups go to ${usb}.`));
    // The chooser opens where the last backup went.
    run.server.dialogs.folder = null;
    await page.getByRole('button', { name: 'Back up now' }).click();
    await poll(async () => run.server.dialogCalls.length).toBe(3);
    expect(run.server.dialogCalls[2]!.args).toMatchObject({ defaultPath: usb });
  });

  it("refuses another trust's backup, restores its own with a preview and restarts; the next close makes its copies", async () => {
    const run = await signIn('asha');
    const { page } = run;
    await openBackupTab(run);

    run.server.dialogs.file = sevaBackup;
    await page.getByRole('button', { name: 'Choose a backup file…' }).click();
    const refused = page.getByRole('dialog', { name: 'This backup cannot be restored' });
    await visible(refused);
    await hasText(
      refused.getByRole('alert'),
      'This backup is of Seva Trust, not of Village Water Trust. Open that organisation first, then restore.',
    );
    expect(run.server.dialogCalls.at(-1)!.args).toMatchObject({
      filters: [{ name: 'Backup', extensions: ['db'] }],
    });
    await expectAccessible(page, 'the refusal of a restore');
    await refused.getByRole('button', { name: 'Close' }).click();
    expect(existsSync(path.join(dataFolder(run), 'backups', '_restore-preview.db'))).toBe(false);

    // Its own backup, then an entry made after it.
    const usb = usbFolder();
    run.server.dialogs.folder = usb;
    await page.getByRole('button', { name: 'Back up now' }).click();
    await poll(async () => backupFiles(usb).length).toBe(2);
    const own = path.join(usb, backupFiles(usb)[0]!);
    await execute(
      page,
      'vahro.db',
      "INSERT INTO organisation (id, name_gu, name_en) VALUES (1, 'x', 'x') ON CONFLICT (id) DO UPDATE SET city_en = 'Changed after the backup'",
    );

    run.server.dialogs.file = own;
    await page.getByRole('button', { name: 'Choose a backup file…' }).click();
    const preview = page.getByRole('dialog', { name: 'Restore this backup?' });
    await visible(preview);
    for (const line of [
      'Village Water Trust',
      'Years: 2025-26',
      'Entries: 0 · Users: 2',
      `File: ${path.basename(own)}`,
      'Only the books are brought back; the users, PINs and settings of this PC stay as they are.',
    ]) {
      await visible(preview.getByText(line, { exact: true }));
    }
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Cancel');
    await expectAccessible(page, 'the restore preview');
    await preview.getByRole('button', { name: 'Restore this backup' }).click();
    // The window is asked to close while the restore runs: it waits, and makes no automatic copy.
    await page.evaluate(() =>
      (window as unknown as { nivakhaHost: { invoke: (c: string) => Promise<unknown> } }).nivakhaHost.invoke(
        'shell_close',
      ),
    );
    await poll(async () => run.server.restarts).toBe(1);
    await page.waitForTimeout(500);
    expect(autoCopies(run)).toEqual([]);
    expect(run.server.shellCalls).not.toContain('shell_close_done');

    // The program starts afresh on the restored books and says so.
    await page.reload();
    await waitForPhase(page, 'signIn');
    await hasText(toast(page), `Data restored from ${own}`);
    expect(await select(page, 'vahro.db', 'SELECT city_en FROM organisation')).toEqual([
      { city_en: 'Anand' },
    ]);
    expect(
      await select(
        page,
        'vahro.db',
        "SELECT new_json FROM audit_log WHERE action = 'restore' AND entity = 'database'",
      ),
    ).toEqual([{ new_json: JSON.stringify({ from: own }) }]);
    expect(
      readdirSync(path.join(dataFolder(run), 'backups')).some((n) => n.startsWith('before-restore-')),
    ).toBe(true);

    await signIn('asha', run);
    await openOrganisation(run);
    await page.getByRole('button', { name: 'Close', exact: true }).click();
    await visible(page.getByRole('dialog', { name: 'Closing Nivakha' }));
    await poll(async () => run.server.shellCalls.filter((c) => c === 'shell_close_done').length).toBe(1);
    expect(autoCopies(run).sort()).toEqual([
      expect.stringMatching(/^auto-001-k[0-9a-f]{8}-ABC-\d{8}-\d{6}\.db$/),
      expect.stringMatching(/^auto-001-k[0-9a-f]{8}-ABC-\d{8}-\d{6}\.system\.db$/),
    ]);
  });
});

describe('the backup page of all organisations', () => {
  it('shows what is due, backs up the ticked ones or all, and leads to restoring inside an organisation', async () => {
    const run = await signIn('asha');
    const { page } = run;
    await callApp(page, 'setHomePage', 'backup');
    const due = page.getByText('2 organisations need a backup (none, or more than 7 days old).');
    await visible(due);
    const trusts = page.getByRole('table', { name: 'Organisations' });
    await visible(trusts.getByRole('rowheader', { name: 'Seva Trust' }));
    await expectAccessible(page, 'the backup page');
    const ticked = page.getByRole('button', { name: /^Back up ticked/ });
    expect(await ticked.isDisabled()).toBe(true);

    const usb = usbFolder();
    run.server.dialogs.folder = usb;
    await page.getByRole('checkbox', { name: 'Back up Seva Trust' }).check();
    await hasText(ticked, 'Back up ticked (1)');
    await ticked.click();
    await hasText(toast(page), `1 organisations backed up to ${usb}.`);
    expect(backupFiles(usb)).toEqual([
      expect.stringMatching(/^002-SVT-\d{8}-\d{6}\.db$/),
      expect.stringMatching(/^002-SVT-\d{8}-\d{6}\.system\.db$/),
    ]);
    await visible(page.getByText('1 organisation needs a backup (none, or more than 7 days old).'));
    expect(await page.getByRole('checkbox', { name: 'Back up Seva Trust' }).isChecked()).toBe(false);
    await hasText(trusts.locator('tr', { hasText: 'Seva Trust' }).locator('td').nth(2), 'Up to date');

    const all = usbFolder();
    run.server.dialogs.folder = all;
    await page.getByRole('button', { name: 'Back up all' }).click();
    await hasText(toast(page), `2 organisations backed up to ${all}.`);
    expect(backupFiles(all)).toHaveLength(3);
    await visible(page.getByText('Every organisation has a backup from the last 7 days.'));
    await visible(
      page.getByRole('table', { name: 'Automatic backups' }).getByText('No automatic backups yet.'),
    );

    await page.getByRole('button', { name: 'Open for restore – Village Water Trust' }).click();
    await waitForPhase(page, 'app');
    await visible(page.getByRole('heading', { name: 'Restore from a backup' }));
    expect((await appState(page)).settingsRequest.tab).toBe('backup');
  });

  it('tells a user who is admin nowhere that backups are for admins', async () => {
    const run = await signIn('mira');
    await callApp(run.page, 'setHomePage', 'backup');
    await visible(run.page.getByText('Only an Admin can take backups.'));
    await visible(run.page.getByText('Only an Admin can see the automatic backups.'));
    expect(await run.page.getByRole('button', { name: 'Back up all' }).count()).toBe(0);
  });
});
