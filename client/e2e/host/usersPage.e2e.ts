// The users page of the all-organisations home in Chromium against a real nivakha-host: the cards and the
// table "Who can open each organisation", where only the viewer's admin organisations can be changed and
// the viewer's own cells never; the manage dialog's refusals (a user of another organisation, the last
// admin of the PC) and its actions; adding a user for several organisations, whole or not at all; and the
// accessibility check of each view and dialog.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { verifyPin } from '../../auth/pinHash';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { callApp } from './app';
import { execute as executeIn, focused, hasCount, hasText, poll, select as selectIn, visible } from './gate';
import { A, B, type Person, preparePeople, startAs, TRUST_A, TRUST_B } from './people';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
let template = '';
let people: Record<string, Person> = {};

beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-users-page-'));
  people = await preparePeople(template);
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

/** Starts the program with `login` signed in, runs `before`, and opens the users page. */
async function usersPage(login: string, before?: (page: Page) => Promise<void>): Promise<Page> {
  const { page } = await startAs(chromium.browser, cleanups, template, people[login]!);
  await before?.(page);
  await callApp(page, 'setHomePage', 'users');
  await visible(page.getByRole('article', { name: /Asha Patel/ }));
  return page;
}

const toast = (page: Page) => page.locator('.toast');
const select = (page: Page, query: string, values: unknown[] = []) => selectIn(page, 'system', query, values);
const card = (page: Page, name: string) => page.getByRole('article', { name: new RegExp(name) });
const cell = (page: Page, name: string, org: string) => page.getByLabel(`Role of ${name} in ${org}`);

describe('the users page', () => {
  it('shows an admin of one organisation every user, and lets them change only that organisation, never themselves', async () => {
    const page = await usersPage('kiran');
    // Cards, alphabetical: Kiran's own without Manage, and only the Village Water Trust, Kiran's one organisation.
    expect(await page.locator('.person-card h3').allInnerTexts()).toEqual([
      'Asha Patel',
      'Dev Joshi',
      'Kiran Rao (you)',
      'Mira Shah',
      'Om Trivedi',
    ]);
    await hasCount(card(page, 'Kiran Rao').getByRole('button', { name: /Manage/ }), 0);
    await hasCount(cell(page, 'Kiran Rao', TRUST_A), 0);
    await hasCount(page.getByText(TRUST_B), 0);
    expect(await cell(page, 'Om Trivedi', TRUST_A).inputValue()).toBe('none');
    await visible(page.getByRole('button', { name: /Add user/ }));
    await expectAccessible(page, 'the users page as cards');

    // An admin of A only cannot switch off a user who also works in B ...
    await card(page, 'Dev Joshi').getByRole('button', { name: 'Manage Dev Joshi' }).click();
    const manage = page.getByRole('dialog', { name: 'Manage Dev Joshi' });
    await expectAccessible(page, 'the manage dialog');
    await manage.getByRole('button', { name: 'Make inactive' }).click();
    await hasText(
      manage.getByRole('alert'),
      'This person also uses organisations where you are not Admin, so you cannot switch them off. Remove their access here instead.',
    );
    await manage.getByRole('button', { name: 'Close' }).click();

    // ... but can remove the access to A, in the table, after a question; the role is kept for later.
    await page.getByRole('button', { name: 'List' }).click();
    const table = page.getByRole('table', { name: 'Users' });
    await poll(() => table.locator('thead th').allInnerTexts()).toEqual([
      'Organisation',
      'Asha Patel\nManage',
      'Dev Joshi\nManage',
      'Kiran Rao\n(you)',
      'Mira Shah\nManage',
      'Om Trivedi\nManage',
    ]);
    await expectAccessible(page, 'the table of who can open each organisation');
    await cell(page, 'Dev Joshi', TRUST_A).selectOption('none');
    const ask = page.getByRole('dialog', { name: `Remove Dev Joshi's access to ${TRUST_A}?` });
    await focused(ask.getByRole('button', { name: 'Go back' }));
    await ask.getByRole('button', { name: 'Remove access' }).click();
    await hasText(toast(page), `Dev Joshi can no longer open ${TRUST_A}.`);
    await poll(() => cell(page, 'Dev Joshi', TRUST_A).inputValue()).toBe('none');
    expect(
      await select(
        page,
        'SELECT organisation_file_id AS org, role, active FROM user_access WHERE user_id = $1 ORDER BY org',
        [people.dev!.id],
      ),
    ).toEqual([
      { org: A, role: 'dataEntry', active: 0 },
      { org: B, role: 'dataEntry', active: 1 },
    ]);

    // Giving it back in another role, after its own question.
    await cell(page, 'Om Trivedi', TRUST_A).selectOption('manager');
    await page
      .getByRole('dialog', { name: 'Make Om Trivedi a Manager?' })
      .getByRole('button', { name: 'Yes, change the role' })
      .click();
    await hasText(toast(page), `Om Trivedi can open ${TRUST_A} as Manager.`);
    // Going back from the question leaves the cell as it was.
    await cell(page, 'Mira Shah', TRUST_A).selectOption('admin');
    await page
      .getByRole('dialog', { name: 'Make Mira Shah a Admin?' })
      .getByRole('button', { name: 'Go back' })
      .click();
    expect(await cell(page, 'Mira Shah', TRUST_A).inputValue()).toBe('manager');
  });

  it('keeps the last admin of the PC, and ends a wait, resets a PIN and switches a user off and on', async () => {
    // Kiran is made admin of the Seva Trust as well, so that he is admin wherever Asha works; Mira has
    // tried five wrong PINs.
    const page = await usersPage('kiran', async (before) => {
      await executeIn(
        before,
        'system',
        "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES ($1, 2, 'admin')",
        [people.kiran!.id],
      );
      for (let i = 0; i < 5; i++)
        await executeIn(
          before,
          'system',
          "INSERT INTO audit_log (at, user_id, action, entity, entity_id) VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), $1, 'login_failed', 'user', $1)",
          [people.mira!.id],
        );
    });
    await visible(card(page, 'Mira Shah').getByText('Waiting after wrong PINs'));

    await card(page, 'Asha Patel').getByRole('button', { name: 'Manage Asha Patel' }).click();
    const ashaDialog = page.getByRole('dialog', { name: 'Manage Asha Patel' });
    await ashaDialog.getByRole('button', { name: 'Make inactive' }).click();
    await hasText(ashaDialog.getByRole('alert'), 'At least one active admin is needed.');
    await ashaDialog.getByRole('button', { name: 'Close' }).click();

    await card(page, 'Mira Shah').getByRole('button', { name: 'Manage Mira Shah' }).click();
    const mira = page.getByRole('dialog', { name: 'Manage Mira Shah' });
    await mira.getByRole('button', { name: 'End the wait' }).click();
    await hasText(toast(page), 'Mira Shah can try again now.');
    await hasCount(card(page, 'Mira Shah').getByText('Waiting after wrong PINs'), 0);

    await card(page, 'Mira Shah').getByRole('button', { name: 'Manage Mira Shah' }).click();
    await mira.getByRole('button', { name: 'Reset PIN' }).click();
    const reset = page.getByRole('dialog', { name: 'Reset PIN – Mira Shah' });
    await reset.getByLabel('Temporary PIN').fill('12a4');
    await reset.getByLabel('Temporary PIN').press('Enter');
    await hasText(reset.locator('.field-error'), 'PIN must be 4 to 6 digits.');
    await expectAccessible(page, 'the reset-PIN dialog with an error');
    await reset.getByLabel('Temporary PIN').fill('0425');
    await reset.getByRole('button', { name: 'Reset PIN', exact: true }).click();
    await hasText(toast(page), 'Mira Shah: must set a new PIN at next sign-in.');
    await visible(card(page, 'Mira Shah').getByText('Temporary PIN'));
    const [stored] = (await select(page, 'SELECT pin_hash, must_change_pin FROM user WHERE id = $1', [
      people.mira!.id,
    ])) as { pin_hash: string; must_change_pin: number }[];
    expect(stored!.must_change_pin).toBe(1);
    expect(await verifyPin('0425', stored!.pin_hash)).toBe(true);
    expect(JSON.stringify(await select(page, 'SELECT * FROM audit_log'))).not.toContain('0425');

    await card(page, 'Mira Shah').getByRole('button', { name: 'Manage Mira Shah' }).click();
    await mira.getByRole('button', { name: 'Make inactive' }).click();
    await hasText(toast(page), 'Mira Shah deactivated.');
    await visible(card(page, 'Mira Shah').getByText('Inactive'));
    await card(page, 'Mira Shah').getByRole('button', { name: 'Manage Mira Shah' }).click();
    await mira.getByRole('button', { name: 'Make active' }).click();
    await hasText(toast(page), 'Mira Shah activated.');
    expect(
      await select(
        page,
        "SELECT action FROM audit_log WHERE entity = 'user' AND entity_id = $1 ORDER BY id",
        [String(people.mira!.id)],
      ),
    ).toEqual(
      expect.arrayContaining([
        { action: 'login_cleared' },
        { action: 'pin_reset' },
        { action: 'deactivate' },
        { action: 'activate' },
      ]),
    );
  });

  it('adds a user for two organisations, and writes nothing without an organisation', async () => {
    const page = await usersPage('asha');
    await page.getByRole('button', { name: /Add user/ }).click();
    const add = page.getByRole('dialog', { name: 'Add user' });
    await focused(add.getByLabel('Name', { exact: true }));
    await add.getByLabel('Name', { exact: true }).fill('Tara Mehta');
    await add.getByLabel('Login name').pressSequentially('Tara.M');
    expect(await add.getByLabel('Login name').inputValue()).toBe('tara.m');
    await add.getByLabel('PIN code').fill('2468');
    await add.getByLabel('New PIN again').fill('2468');
    await add.getByRole('button', { name: 'Add user' }).click();
    await hasText(add.getByRole('alert'), 'Give access to at least one organisation.');
    expect(await select(page, "SELECT count(*) AS n FROM user WHERE login = 'tara.m'")).toEqual([{ n: 0 }]);
    await expectAccessible(page, 'the add dialog with its refusal');

    await add.getByLabel(TRUST_A).selectOption('dataEntry');
    await add.getByLabel(TRUST_B).selectOption('manager');
    await add.getByLabel('New PIN again').fill('2469');
    await add.getByRole('button', { name: 'Add user' }).click();
    await hasText(add.locator('.field-error'), 'The two PINs differ.');
    await add.getByLabel('Login name').fill('dev');
    await add.getByLabel('New PIN again').fill('2468');
    await add.getByRole('button', { name: 'Add user' }).click();
    await hasText(add.locator('.field-error'), 'This login name is taken.');
    await add.getByLabel('Login name').fill('tara.m');
    await add.getByLabel('Login name').press('Enter');
    await hasText(toast(page), 'User added: Tara Mehta');
    await hasCount(add, 0);
    await visible(card(page, 'Tara Mehta'));
    expect(
      await select(
        page,
        "SELECT u.role AS global, a.organisation_file_id AS org, a.role, a.active FROM user u JOIN user_access a ON a.user_id = u.id WHERE u.login = 'tara.m' ORDER BY org",
      ),
    ).toEqual([
      { global: 'manager', org: A, role: 'dataEntry', active: 1 },
      { global: 'manager', org: B, role: 'manager', active: 1 },
    ]);
  });
});
