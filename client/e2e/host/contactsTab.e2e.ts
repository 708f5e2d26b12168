// The Contacts tab of an organisation's settings in Chromium against a real nivakha-host: what a data-entry
// user sees (the contacts, no add or edit, the read-only list of all their organisations); a manager adds
// contacts with the field rules and their messages, finds a phone number by digits typed together, makes
// one inactive and deletes another after a question; a new contact asked for from elsewhere opens the
// editor at once; with the accessibility check.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { appState, callApp } from './app';
import { focused, hasCount, hasText, poll, select, visible } from './gate';
import { A, openOrganisation, type Person, preparePeople, startAs, TRUST_A, TRUST_B } from './people';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
let template = '';
let people: Record<string, Person> = {};

beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-contacts-tab-'));
  people = await preparePeople(template);
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

/** Starts the program with `login` signed in and opens the Village Water Trust's settings. */
async function settings(login: string, target?: object): Promise<Page> {
  const { page } = await startAs(chromium.browser, cleanups, template, people[login]!);
  await openOrganisation(page, A);
  await callApp(page, 'go', 'set', target);
  return page;
}

const toast = (page: Page) => page.locator('.toast');
const table = (page: Page) => page.getByRole('table', { name: 'Contacts' });
const names = (page: Page) => table(page).locator('tbody th').allInnerTexts();
const row = (page: Page, name: string) =>
  page.getByRole('row').filter({ has: page.getByRole('rowheader', { name: new RegExp(`^${name}`) }) });

describe('the Contacts tab', () => {
  it('shows a data-entry user the contacts to read, here and in all their organisations', async () => {
    const page = await settings('dev');
    // Contacts is the one tab a data-entry user sees, and so the first.
    expect((await appState(page)).helpSection).toBe('contacts');
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Sita Shah']);
    await visible(page.getByText('Only an Admin or Manager can add or change contacts.'));
    await hasCount(page.getByRole('button', { name: /Add contact/ }), 0);
    await hasCount(page.getByRole('button', { name: /^Edit/ }), 0);
    await row(page, 'Sita Shah').click();
    await hasCount(page.getByRole('dialog'), 0);
    await hasText(page.locator('.table-foot'), '2 persons');
    await expectAccessible(page, 'the Contacts tab of a data-entry user');

    await page.getByRole('button', { name: 'All my organisations' }).click();
    const all = page.getByRole('table', { name: 'All my organisations' });
    await poll(async () =>
      (await all.locator('tbody tr').allInnerTexts()).map((r) => r.split('\t').slice(0, 3)),
    ).toEqual([
      [TRUST_A, 'Ramesh Patel', 'President'],
      [TRUST_A, 'Sita Shah', 'Treasurer'],
      [TRUST_B, 'Hari Desai', 'Trustee'],
    ]);
    await visible(page.getByText('Active contacts of every organisation you can open.', { exact: false }));
    await expectAccessible(page, 'the contacts of all organisations');
  });

  it('lets a manager add, find, make inactive and delete contacts, asking first', async () => {
    const page = await settings('mira', { settingsTab: 'contacts' });
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Sita Shah']);
    await page.getByRole('button', { name: '+ Add contact' }).click();
    const editor = page.getByRole('dialog', { name: 'New contact' });
    await focused(editor.getByLabel('Name', { exact: true }));
    await editor.getByLabel('Name', { exact: true }).fill('Kanu  Bhai');
    await editor.getByLabel('Role', { exact: true }).selectOption({ label: 'Secretary' });
    await editor.getByLabel('Phone', { exact: true }).fill('98250');
    await editor.getByLabel('Second phone').fill('98-25a');
    await editor.getByLabel('Name', { exact: true }).press('Enter');
    await poll(() => editor.locator('.field-error').allInnerTexts()).toEqual([
      'Enter a phone number of 6 to 15 digits (spaces, + and - are fine).',
      'Enter a phone number of 6 to 15 digits (spaces, + and - are fine).',
    ]);
    await expectAccessible(page, 'the contact editor with errors');
    await editor.getByLabel('Phone', { exact: true }).fill('+91 98250-12345');
    await editor.getByLabel('Second phone').fill('');
    await editor.getByLabel('Phone', { exact: true }).press('Control+s');
    await hasText(toast(page), 'Kanu Bhai saved.');
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Kanu Bhai', 'Sita Shah']);
    await hasText(page.locator('.table-foot'), '3 persons');

    // Five digits typed together find both numbers, whatever their spaces and hyphens.
    await page.getByLabel('Search contacts').fill('25012');
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Kanu Bhai']);
    await page.getByLabel('Search contacts').fill('TREAS');
    await poll(() => names(page)).toEqual(['Sita Shah']);
    await page.getByLabel('Search contacts').fill('zzz');
    await hasText(page.locator('.table-note'), 'No contact matches this search.');
    await page.getByLabel('Search contacts').fill('');

    await row(page, 'Kanu Bhai').getByRole('button', { name: 'Edit – Kanu Bhai' }).click();
    const edit = page.getByRole('dialog', { name: 'Edit contact' });
    await edit.getByRole('button', { name: 'Make inactive' }).click();
    await page
      .getByRole('dialog', { name: 'Make inactive' })
      .getByRole('button', { name: 'Make inactive' })
      .click();
    await hasText(toast(page), 'Kanu Bhai is now inactive.');
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Sita Shah']);
    await hasText(page.locator('.table-foot'), '2 persons');
    await page.getByLabel('Show inactive').check();
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Kanu BhaiInactive', 'Sita Shah']);

    await row(page, 'Sita Shah').click();
    await edit.getByRole('button', { name: 'Delete' }).click();
    const ask = page.getByRole('dialog', { name: 'Delete Sita Shah?' });
    await focused(ask.getByRole('button', { name: 'Go back' }));
    await ask.getByRole('button', { name: 'Delete' }).click();
    await hasText(toast(page), 'Sita Shah was deleted.');
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Kanu BhaiInactive']);
    expect(
      await select(
        page,
        'system',
        "SELECT action FROM audit_log WHERE entity = 'contact' AND entity_id = (SELECT id FROM contact WHERE name = 'Sita Shah') ORDER BY id",
      ),
    ).toEqual([{ action: 'create' }, { action: 'delete' }]);
  });

  it('opens the editor at once when a new contact is asked for, for a manager only', async () => {
    const page = await settings('mira', { settingsTab: 'contacts', newContact: true });
    const editor = page.getByRole('dialog', { name: 'New contact' });
    await visible(editor);
    await editor.getByRole('button', { name: 'Cancel' }).click();
    await hasCount(editor, 0);
    // Closed, it stays closed.
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Sita Shah']);
    await hasCount(editor, 0);

    const dev = await settings('dev', { settingsTab: 'contacts', newContact: true });
    await poll(() => names(dev)).toEqual(['Ramesh Patel', 'Sita Shah']);
    await hasCount(dev.getByRole('dialog'), 0);
  });
});
