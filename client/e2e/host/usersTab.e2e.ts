// The Users tab of an organisation's settings in Chromium against a real nivakha-host: an admin of one
// organisation reaches nobody without a role there and cannot switch off a user of another organisation
// (but can remove the access here); the only admin of an organisation keeps that role and access; a reset
// PIN ends a wait and must be changed at the next sign-in; adding a user here; the recovery card; with the
// accessibility check of the tab and its dialogs.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { appState, callApp, waitForPhase } from './app';
import { containsText, execute, focused, hasCount, hasText, hasValue, poll, select, visible } from './gate';
import { A, B, openOrganisation, type Person, preparePeople, startAs, TRUST_A } from './people';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
let template = '';
let people: Record<string, Person> = {};

beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-users-tab-'));
  people = await preparePeople(template);
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

/** Starts the program with `login` signed in, runs `before`, opens the organisation and its Users tab. */
async function usersTab(login: string, organisation: number, before?: (page: Page) => Promise<void>) {
  const { page } = await startAs(chromium.browser, cleanups, template, people[login]!);
  await before?.(page);
  await openOrganisation(page, organisation);
  await callApp(page, 'go', 'set', { settingsTab: 'users' });
  await visible(page.getByRole('rowheader', { name: /^Asha Patel/ }));
  return page;
}

const toast = (page: Page) => page.locator('.toast');
const row = (page: Page, name: string) =>
  page.getByRole('row').filter({ has: page.getByRole('rowheader', { name: new RegExp(`^${name}`) }) });
const manage = async (page: Page, name: string) => {
  await page.getByRole('button', { name: `Manage ${name}` }).click();
  return page.getByRole('dialog', { name: `Manage ${name}` });
};
const accessRows = (page: Page, userId: number) =>
  select(
    page,
    'system',
    'SELECT organisation_file_id AS org, role, active FROM user_access WHERE user_id = $1 ORDER BY org',
    [userId],
  );

describe('the Users tab', () => {
  it('keeps an admin of one organisation to the users of that organisation', async () => {
    const page = await usersTab('kiran', A);
    await visible(page.getByText(`Roles and access below are for ${TRUST_A}.`, { exact: false }));
    await hasText(row(page, 'Kiran Rao').getByRole('rowheader'), 'Kiran Rao (you)');
    await hasCount(row(page, 'Om Trivedi').getByText('No access here'), 1);
    await hasValue(page.getByLabel('Role of Mira Shah here'), 'manager');
    await expectAccessible(page, 'the Users tab');

    // Asha is admin of the Seva Trust as well, and Dev works there: whoever sets their PIN can sign in as
    // them and open it, so Kiran sets neither. Nor does he make the PC's recovery code, which sets the PIN
    // of any admin of the PC.
    for (const name of ['Asha Patel', 'Dev Joshi']) {
      await (await manage(page, name)).getByRole('button', { name: 'Reset PIN' }).click();
      const reset = page.getByRole('dialog', { name: `Reset PIN – ${name}` });
      await reset.getByLabel('Temporary PIN').fill('4321');
      await reset.getByLabel('Temporary PIN').press('Enter');
      await hasText(
        reset.getByRole('alert'),
        'This person also uses organisations where you are not Admin, so you cannot reset their PIN. An Admin of every organisation they use can.',
      );
      await reset.getByRole('button', { name: 'Cancel' }).click();
    }
    expect(await select(page, 'system', 'SELECT count(*) AS n FROM user WHERE must_change_pin = 1')).toEqual([
      { n: 0 },
    ]);
    const recovery = page.getByRole('region', { name: 'Recovery code' });
    await visible(
      recovery.getByText('Only an Admin of every organisation on this PC can make a recovery code.'),
    );
    await hasCount(recovery.getByRole('button', { name: /recovery code/ }), 0);

    // Dev also works in the Seva Trust, where Kiran is not admin: not switched off, but the access here goes.
    const dev = await manage(page, 'Dev Joshi');
    await expectAccessible(page, 'the manage dialog of the tab');
    await dev.getByRole('button', { name: 'Make inactive' }).click();
    await hasText(
      dev.getByRole('alert'),
      'This person also uses organisations where you are not Admin, so you cannot switch them off. Remove their access here instead.',
    );
    await dev.getByRole('button', { name: 'Remove access here' }).click();
    await hasText(toast(page), 'Dev Joshi can no longer open this organisation.');
    await hasCount(dev, 0);
    await hasCount(row(page, 'Dev Joshi').getByText('No access here'), 1);
    expect(await accessRows(page, people.dev!.id)).toEqual([
      { org: A, role: 'dataEntry', active: 0 },
      { org: B, role: 'dataEntry', active: 1 },
    ]);

    // Om has no role here: no PIN reset and no switching off, whatever the dialog is asked.
    const om = await manage(page, 'Om Trivedi');
    await poll(() => om.getByRole('list').getByRole('button').allInnerTexts()).toEqual([
      'Reset PIN',
      'Give access here',
      'Make inactive',
    ]);
    await om.getByRole('button', { name: 'Make inactive' }).click();
    await hasText(om.getByRole('alert'), 'This person cannot open this organisation. Give access first.');
    await om.getByRole('button', { name: 'Reset PIN' }).click();
    const reset = page.getByRole('dialog', { name: 'Reset PIN – Om Trivedi' });
    await focused(reset.getByLabel('Temporary PIN'));
    await reset.getByLabel('Temporary PIN').fill('4321');
    await reset.getByLabel('Temporary PIN').press('Enter');
    await hasText(reset.getByRole('alert'), 'This person cannot open this organisation. Give access first.');
    await reset.getByRole('button', { name: 'Cancel' }).click();
    expect(
      await select(page, 'system', 'SELECT active, must_change_pin FROM user WHERE id = $1', [people.om!.id]),
    ).toEqual([{ active: 1, must_change_pin: 0 }]);

    // Giving access here gives the role the user had before, or data entry.
    const omAgain = await manage(page, 'Om Trivedi');
    await omAgain.getByRole('button', { name: 'Give access here' }).click();
    await hasText(toast(page), 'Om Trivedi can open this organisation.');
    await hasValue(page.getByLabel('Role of Om Trivedi here'), 'dataEntry');

    // Kiran steps down to manager here (Asha stays admin): what he may do follows at once.
    await page.getByLabel('Role of Kiran Rao here').selectOption('manager');
    await page
      .getByRole('dialog', { name: 'Make Kiran Rao a Manager?' })
      .getByRole('button', { name: 'Yes, change the role' })
      .click();
    await hasText(toast(page), `Kiran Rao is now Manager in ${TRUST_A}.`);
    await poll(async () => (await appState(page)).user.role).toBe('manager');
    await hasCount(page.getByRole('tab', { name: 'Users' }), 0);
    await visible(page.getByRole('tab', { name: 'Contacts', selected: false }));
  });

  it('keeps the only admin of an organisation its admin', async () => {
    const page = await usersTab('asha', B);
    await page.getByLabel('Role of Asha Patel here').selectOption('manager');
    const ask = page.getByRole('dialog', { name: 'Make Asha Patel a Manager?' });
    await containsText(ask, 'This changes what they may do in Seva Trust from their next action.');
    await focused(ask.getByRole('button', { name: 'Go back' }));
    await expectAccessible(page, 'the question before a role change');
    await ask.getByRole('button', { name: 'Yes, change the role' }).click();
    await hasText(toast(page), 'This organisation needs at least one active Admin.');
    await hasValue(page.getByLabel('Role of Asha Patel here'), 'admin');

    const asha = await manage(page, 'Asha Patel');
    // Nobody switches themselves off.
    await hasCount(asha.getByRole('button', { name: 'Make inactive' }), 0);
    await asha.getByRole('button', { name: 'Remove access here' }).click();
    await hasText(asha.getByRole('alert'), 'This organisation needs at least one active Admin.');
    expect(await accessRows(page, people.asha!.id)).toEqual([
      { org: A, role: 'admin', active: 1 },
      { org: B, role: 'admin', active: 1 },
    ]);

    // Another role for someone else is asked first and then made.
    await asha.getByRole('button', { name: 'Close' }).click();
    await page.getByLabel('Role of Om Trivedi here').selectOption('admin');
    await page
      .getByRole('dialog', { name: 'Make Om Trivedi a Admin?' })
      .getByRole('button', { name: 'Yes, change the role' })
      .click();
    await hasText(toast(page), 'Om Trivedi is now Admin in Seva Trust.');
    await hasValue(page.getByLabel('Role of Om Trivedi here'), 'admin');
  });

  it('ends a wait with a reset PIN, which must be changed at the next sign-in', async () => {
    const page = await usersTab('asha', A, async (before) => {
      for (let i = 0; i < 5; i++)
        await execute(
          before,
          'system',
          "INSERT INTO audit_log (at, user_id, action, entity, entity_id) VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), $1, 'login_failed', 'user', $1)",
          [people.dev!.id],
        );
    });
    await containsText(row(page, 'Dev Joshi'), '1 min wait');
    const dev = await manage(page, 'Dev Joshi');
    await visible(dev.getByRole('button', { name: 'End the wait' }));
    await dev.getByRole('button', { name: 'Reset PIN' }).click();
    const reset = page.getByRole('dialog', { name: 'Reset PIN – Dev Joshi' });
    await reset.getByLabel('Temporary PIN').fill('1234567');
    await hasValue(reset.getByLabel('Temporary PIN'), '123456');
    await reset.getByLabel('Temporary PIN').fill('12 4');
    await reset.getByRole('button', { name: 'Reset PIN', exact: true }).click();
    await hasText(reset.locator('.field-error'), 'PIN must be 4 to 6 digits.');
    await expectAccessible(page, 'the reset-PIN dialog of the tab');
    await reset.getByLabel('Temporary PIN').fill('4321');
    await reset.getByRole('button', { name: 'Reset PIN', exact: true }).click();
    await hasText(toast(page), 'Dev Joshi: must set a new PIN at next sign-in.');
    await containsText(row(page, 'Dev Joshi'), 'New PIN pending');
    await poll(async () => (await row(page, 'Dev Joshi').innerText()).includes('wait')).toBe(false);

    // Dev signs in with the temporary PIN and is asked for a new one before anything else.
    await page.getByRole('button', { name: /^Asha Patel \(Admin\)/ }).click();
    await page.getByRole('menuitem', { name: 'Sign out' }).click();
    await waitForPhase(page, 'signIn');
    await page.getByRole('radio', { name: /Dev Joshi/ }).click();
    await page.getByLabel('PIN', { exact: true }).fill('4321');
    await page.getByLabel('PIN', { exact: true }).press('Enter');
    await visible(page.getByRole('heading', { name: 'Choose your new PIN' }));
  });

  it('adds a user here and makes a recovery code', async () => {
    const page = await usersTab('asha', A);
    const card = page.getByRole('region', { name: 'Add user' });
    await card.getByLabel('Name', { exact: true }).fill('Nila Desai');
    await card.getByLabel('Login name').pressSequentially('DEV');
    await hasValue(card.getByLabel('Login name'), 'dev');
    await card.getByLabel('Role').selectOption('manager');
    await card.getByLabel('PIN (4–6 digits)').fill('5678');
    await card.getByRole('button', { name: '+ Add user' }).click();
    await hasText(card.locator('.field-error'), 'This login name is taken.');
    await focused(card.getByLabel('Login name'));
    await expectAccessible(page, 'the add-user card with an error');
    await card.getByLabel('Login name').fill('nila');
    await card.getByLabel('Login name').press('Enter');
    await hasText(toast(page), 'User added: Nila Desai');
    await hasValue(card.getByLabel('Name', { exact: true }), '');
    await visible(row(page, 'Nila Desai'));
    expect(
      await select(
        page,
        'system',
        "SELECT u.role AS global, a.organisation_file_id AS org, a.role FROM user u JOIN user_access a ON a.user_id = u.id WHERE u.login = 'nila'",
      ),
    ).toEqual([{ global: 'manager', org: A, role: 'manager' }]);
    expect(await select(page, 'vahro.db', "SELECT name, pin_hash FROM user WHERE login = 'nila'")).toEqual([
      { name: 'Nila Desai', pin_hash: '!' },
    ]);

    const recovery = page.getByRole('region', { name: 'Recovery code' });
    await visible(recovery.getByText('There is no recovery code.', { exact: false }));
    await recovery.getByRole('button', { name: 'Make a recovery code' }).click();
    const shown = page.getByRole('dialog', { name: 'Recovery code' });
    const code = (await shown.locator('.recovery-code').first().innerText()).trim();
    expect(code).toMatch(/^[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}$/);
    await expectAccessible(page, 'the new recovery code');
    // Only Continue closes it, once the code is said to be kept.
    await page.keyboard.press('Escape');
    await visible(shown);
    await shown.getByLabel('I have written down or printed this code.').check();
    await shown.getByRole('button', { name: 'Continue' }).click();
    await hasCount(shown, 0);
    await visible(recovery.getByText('A recovery code exists.', { exact: false }));
    await recovery.getByRole('button', { name: 'Make a new recovery code' }).click();
    await page
      .getByRole('dialog', { name: 'Make a new recovery code?' })
      .getByRole('button', { name: 'Go back' })
      .click();
    expect(JSON.stringify(await select(page, 'system', 'SELECT * FROM setting'))).not.toContain(code);
  });
});
