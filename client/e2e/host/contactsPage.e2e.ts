// The contacts page of the all-organisations home in Chromium against a real nivakha-host: the list of
// every organisation the viewer may open with its filter and search, a person kept in no organisation and
// put into one once (a second time is refused), the field rules with their messages, what a data-entry
// user may do (read), a deleted contact gone from every list, and the accessibility check.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { callApp } from './app';
import { execute, focused, hasCount, hasText, poll, select, visible } from './gate';
import { A, type Person, preparePeople, startAs, TRUST_A, TRUST_B } from './people';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
let template = '';
let people: Record<string, Person> = {};

beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-contacts-page-'));
  people = await preparePeople(template);
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

async function contactsPage(login: string): Promise<Page> {
  const { page } = await startAs(chromium.browser, cleanups, template, people[login]!);
  await callApp(page, 'setHomePage', 'contacts');
  await visible(page.getByRole('rowheader', { name: 'Ramesh Patel' }));
  return page;
}

const toast = (page: Page) => page.locator('.toast');
const names = (page: Page) =>
  page.getByRole('table', { name: 'Contacts' }).locator('tbody th').allInnerTexts();
/** A contact's row, by the name it starts with (an inactive one carries its badge after the name). */
const row = (page: Page, name: string) =>
  page.getByRole('row').filter({ has: page.getByRole('rowheader', { name: new RegExp(`^${name}`) }) });

describe('the contacts page', () => {
  it('lists, filters and searches the contacts of every organisation, and shows a data-entry user no changes', async () => {
    const page = await contactsPage('dev');
    // Ordered by organisation, then role: the president before the treasurer.
    expect(await names(page)).toEqual(['Ramesh Patel', 'Sita Shah', 'Hari Desai']);
    await hasCount(page.getByRole('button', { name: /Add contact/ }), 0);
    await hasCount(page.getByRole('button', { name: /^Edit/ }), 0);
    // A data-entry user keeps nobody in no organisation: there is no such filter.
    await hasCount(page.getByRole('option', { name: /Others/ }), 0);
    await expectAccessible(page, 'the contacts page of a data-entry user');

    // Five digits typed together find a number stored with a space among them.
    await page.getByLabel('Search contacts').fill('25012');
    await poll(() => names(page)).toEqual(['Ramesh Patel']);
    // The organisation's name is searched too.
    await page.getByLabel('Search contacts').fill('seva');
    await poll(() => names(page)).toEqual(['Hari Desai']);
    await page.getByLabel('Search contacts').fill('nobody');
    await hasText(page.locator('.table-note'), 'No contact matches this search.');
    await page.getByLabel('Search contacts').fill('');
    await page.getByLabel('Show', { exact: true }).selectOption({ label: TRUST_B });
    await poll(() => names(page)).toEqual(['Hari Desai']);
    // A click on a row opens nothing for a user who may not change it.
    await row(page, 'Hari Desai').click();
    await hasCount(page.getByRole('dialog'), 0);
  });

  it('keeps a person in no organisation and puts them into one once', async () => {
    const page = await contactsPage('asha');
    await page.getByRole('button', { name: '+ Add contact' }).click();
    const editor = page.getByRole('dialog', { name: 'New contact' });
    await focused(editor.getByLabel('Name', { exact: true }));
    // A new contact starts in the first organisation the viewer keeps contacts of.
    expect(await editor.getByLabel('Organisation').inputValue()).toBe(String(A));
    await editor.getByLabel('Organisation').selectOption({ label: 'No organisation' });
    await editor.getByLabel('Name', { exact: true }).fill('  Nirav   Joshi ');
    await editor.getByLabel('Role', { exact: true }).selectOption({ label: 'Other' });
    await editor.getByLabel('Phone', { exact: true }).fill('12345');
    await editor.getByLabel('E-mail').fill('nirav@');
    await editor.getByLabel('Phone', { exact: true }).press('Control+s');
    // Every error at once, each under its field.
    await hasText(editor.locator('.field-error').nth(0), 'Enter the role.');
    expect(await editor.locator('.field-error').allInnerTexts()).toEqual([
      'Enter the role.',
      'Enter a phone number of 6 to 15 digits (spaces, + and - are fine).',
      'Enter a valid e-mail address.',
    ]);
    await focused(editor.getByLabel('Role title'));
    await expectAccessible(page, 'the contact editor with errors');
    await editor.getByLabel('Role title').fill('Auditor');
    await hasCount(editor.locator('.field-error'), 0);
    await editor.getByLabel('Phone', { exact: true }).fill('+91 98250-12345');
    await editor.getByLabel('E-mail').fill('nirav@example.in');
    await editor.getByRole('button', { name: 'Save' }).click();
    await hasText(toast(page), 'Nirav Joshi saved.');
    await page.getByLabel('Show', { exact: true }).selectOption({ label: 'Others (1)' });
    await poll(() => names(page)).toEqual(['Nirav Joshi']);
    expect(await row(page, 'Nirav Joshi').locator('td').allInnerTexts()).toEqual([
      'No organisation',
      'Auditor',
      '+91 98250-12345',
      '',
      'nirav@example.in',
      'Edit',
    ]);

    // Put into the Village Water Trust, after a question.
    await row(page, 'Nirav Joshi').getByRole('button', { name: 'Edit – Nirav Joshi' }).click();
    const edit = page.getByRole('dialog', { name: 'Edit contact' });
    await hasText(
      edit.locator('.field-hint').first(),
      'Keep the contact without an organisation, or choose one.',
    );
    await edit.getByLabel('Organisation').selectOption({ label: TRUST_A });
    await edit.getByRole('button', { name: 'Save' }).click();
    const move = page.getByRole('dialog', { name: `Put Nirav Joshi into ${TRUST_A}?` });
    await focused(move.getByRole('button', { name: 'Go back' }));
    await expectAccessible(page, 'the question before putting a contact into an organisation');
    await move.getByRole('button', { name: 'Yes, put in' }).click();
    await hasText(toast(page), `Nirav Joshi is now in ${TRUST_A}.`);
    await hasText(page.locator('.table-note'), 'No contacts without an organisation.');
    await page.getByLabel('Show', { exact: true }).selectOption({ label: 'All organisations' });
    await row(page, 'Nirav Joshi').click();
    const fixed = page.getByRole('dialog', { name: 'Edit contact' });
    expect(await fixed.getByLabel('Organisation').inputValue()).toBe(TRUST_A);
    expect(await fixed.getByLabel('Organisation').getAttribute('readonly')).not.toBeNull();
    await visible(fixed.getByText("A contact's organisation cannot be changed once set."));
    await fixed.getByRole('button', { name: 'Cancel' }).click();

    // A second person in no organisation, put into a trust by someone else while the question is open:
    // the second assignment is refused.
    await page.getByRole('button', { name: '+ Add contact' }).click();
    await editor.getByLabel('Organisation').selectOption({ label: 'No organisation' });
    await editor.getByLabel('Name', { exact: true }).fill('Leela Rao');
    await editor.getByLabel('Name', { exact: true }).press('Enter');
    await hasText(toast(page), 'Leela Rao saved.');
    await row(page, 'Leela Rao').click();
    const stale = page.getByRole('dialog', { name: 'Edit contact' });
    await stale.getByLabel('Organisation').selectOption({ label: TRUST_A });
    await stale.getByRole('button', { name: 'Save' }).click();
    const again = page.getByRole('dialog', { name: `Put Leela Rao into ${TRUST_A}?` });
    await visible(again);
    await execute(page, 'system', "UPDATE contact SET organisation_file_id = 2 WHERE name = 'Leela Rao'");
    await again.getByRole('button', { name: 'Yes, put in' }).click();
    await hasText(toast(page), "A contact's organisation cannot be changed once set.");
    expect(
      await select(
        page,
        'system',
        "SELECT organisation_file_id AS org FROM contact WHERE name = 'Leela Rao'",
      ),
    ).toEqual([{ org: 2 }]);
    expect(
      await select(
        page,
        'system',
        "SELECT action FROM audit_log WHERE entity = 'contact' AND json_extract(new_json, '$.name') = 'Nirav Joshi' ORDER BY id",
      ),
    ).toEqual([{ action: 'create' }, { action: 'assign' }]);
  });

  it('makes a contact inactive and deletes one, asking first, and a deleted contact is gone everywhere', async () => {
    const page = await contactsPage('asha');
    await row(page, 'Sita Shah').click();
    const editor = page.getByRole('dialog', { name: 'Edit contact' });
    await editor.getByRole('button', { name: 'Make inactive' }).click();
    const ask = page.getByRole('dialog', { name: 'Make inactive' });
    await hasText(
      ask.locator('.dialog-body'),
      'Make Sita Shah inactive? They stay in the list under Show inactive, and you can make them active again.',
    );
    await focused(ask.getByRole('button', { name: 'Go back' }));
    await ask.getByRole('button', { name: 'Make inactive' }).click();
    await hasText(toast(page), 'Sita Shah is now inactive.');
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Hari Desai']);
    await page.getByLabel('Show inactive').check();
    await poll(() => names(page)).toEqual(['Ramesh Patel', 'Sita ShahInactive', 'Hari Desai']);
    await row(page, 'Sita Shah').click();
    await page
      .getByRole('dialog', { name: 'Edit contact' })
      .getByRole('button', { name: 'Make active' })
      .click();
    await hasText(toast(page), 'Sita Shah is active again.');

    await row(page, 'Ramesh Patel').click();
    await editor.getByRole('button', { name: 'Delete' }).click();
    const del = page.getByRole('dialog', { name: 'Delete Ramesh Patel?' });
    await hasText(
      del.locator('.dialog-body'),
      'Ramesh Patel will no longer be listed anywhere. Access logs keep a record.',
    );
    await del.getByRole('button', { name: 'Delete' }).click();
    await hasText(toast(page), 'Ramesh Patel was deleted.');
    await poll(() => names(page)).toEqual(['Sita Shah', 'Hari Desai']);
    const [deleted] = (await select(
      page,
      'system',
      "SELECT deleted_at FROM contact WHERE name = 'Ramesh Patel'",
    )) as {
      deleted_at: string | null;
    }[];
    expect(deleted!.deleted_at).not.toBeNull();
    // Nor does any other list show it: the all-organisations view of an organisation's tab reads the same.
    await page.getByRole('button', { name: 'Overview' }).click();
    await page.getByRole('button', { name: 'Contacts', exact: true }).click();
    await poll(() => names(page)).toEqual(['Sita Shah', 'Hari Desai']);
  });
});
