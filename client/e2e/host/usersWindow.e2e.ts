// Users, access and contacts in the real program's window under Xvfb at its smallest size (1024 × 640):
// on the all-organisations home an admin adds a user with roles in two organisations, resets a PIN,
// switches a user off, and keeps a contact, with the messages of each step; the last admin of the PC
// stays. Screenshots of the users page (light), the add dialog and the contacts page (dark) are kept in
// the build's test artefacts.
import { afterEach, expect, it } from 'vitest';
import {
  button,
  choose,
  ENTER,
  field,
  inDialog,
  press,
  screenshot,
  startWindow,
  toastIs,
  typeInto,
  until,
} from './windowSteps';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const card = (name: string) => `//article[.//h3[starts-with(normalize-space(), '${name}')]]`;

it('lets an admin add a user for two organisations, reset a PIN, switch a user off and keep contacts', async () => {
  const driver = await startWindow(cleanups, 'users-window');

  // Two organisations; Asha is admin of both, Dev enters data in the first. Asha signed in.
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = async (file, query) => {
      await host.invoke('db_open', { file });
      return host.invoke('db_execute', { file, query, values: [] });
    };
    (async () => {
      for (const [file, name, city] of [['vahro.db', 'Village Water Trust', 'Anand'], ['org-002.db', 'Seva Trust', 'Surat']]) {
        await run(file, "INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, '" + name + "', '" + name + "', '" + city + "')");
        await run(file, "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
        await run('system', "INSERT INTO organisation_file (file, name, added_at) VALUES ('" + file + "', '" + name + "', '2025-04-01T09:00:00') ON CONFLICT (file) DO UPDATE SET name = excluded.name");
      }
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Asha Patel', 'asha', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Dev Joshi', 'dev', 'dataEntry', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, 1, 'admin'), (1, 2, 'admin'), (2, 1, 'dataEntry')");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      app.current.setHomePage('users');
    })().then(() => done('opened'), (e) => done(String(e)));`);
  expect(opened).toBe('opened');
  await driver.findElement(card('Dev Joshi'), 20_000);
  await screenshot(driver, 'users-page.png');

  // A new user with a role in each organisation, added from the last card.
  await press(driver, "//button[contains(@class, 'person-add-card')]");
  const add = inDialog('Add user', '');
  await typeInto(driver, field(add, 'Name'), 'Tara Mehta');
  await typeInto(driver, field(add, 'Login name'), 'Tara');
  await typeInto(driver, field(add, 'PIN code'), '2468');
  await typeInto(driver, field(add, 'New PIN again'), '2468');
  await choose(driver, `${add}//select[@aria-label='Village Water Trust']`, 'Manager');
  await choose(driver, `${add}//select[@aria-label='Seva Trust']`, 'Data entry');
  await screenshot(driver, 'users-add-dialog.png');
  await typeInto(driver, field(add, 'Name'), ENTER);
  await until(driver, toastIs('User added: Tara Mehta'), 'the added user');
  await driver.findElement(card('Tara Mehta'));

  // Dev's PIN reset to a temporary one, then Dev switched off.
  await press(driver, `${card('Dev Joshi')}${button('Manage')}`);
  await press(driver, inDialog('Manage Dev Joshi', button('Reset PIN')));
  await typeInto(driver, field(inDialog('Reset PIN – Dev Joshi', ''), 'Temporary PIN'), `4321${ENTER}`);
  await until(driver, toastIs('Dev Joshi: must set a new PIN at next sign-in.'), 'the reset PIN');
  await press(driver, `${card('Dev Joshi')}${button('Manage')}`);
  await press(driver, inDialog('Manage Dev Joshi', button('Make inactive')));
  await until(driver, toastIs('Dev Joshi deactivated.'), 'the switched-off user');

  // Asha, the only admin of the PC, is nobody's to switch off; her own card has no Manage.
  await until(
    driver,
    `return !document.evaluate(${JSON.stringify(`${card('Asha Patel')}${button('Manage')}`)}, document, null, 9, null).singleNodeValue;`,
    'no Manage on the own card',
  );

  expect(
    await driver.invoke('db_select', {
      file: 'system',
      query:
        'SELECT u.login, u.role, u.active, u.must_change_pin, group_concat(a.organisation_file_id || a.role) AS access ' +
        'FROM user u JOIN user_access a ON a.user_id = u.id AND a.active = 1 GROUP BY u.id ORDER BY u.id',
      values: [],
    }),
  ).toEqual({
    ok: [
      { login: 'asha', role: 'admin', active: 1, must_change_pin: 0, access: '1admin,2admin' },
      { login: 'dev', role: 'dataEntry', active: 0, must_change_pin: 1, access: '1dataEntry' },
      { login: 'tara', role: 'manager', active: 1, must_change_pin: 0, access: '1manager,2dataEntry' },
    ],
  });

  // A contact of the Seva Trust, with a phone written with a plus, spaces and a hyphen.
  await driver.execute(
    "window.nivakhaApp.current.setTheme('dark'); window.nivakhaApp.current.setHomePage('contacts');",
  );
  await press(driver, button('+ Add contact'));
  const editor = inDialog('New contact', '');
  await choose(driver, field(editor, 'Organisation'), 'Seva Trust');
  await typeInto(driver, field(editor, 'Name'), 'Ramesh Patel');
  await typeInto(driver, field(editor, 'Phone'), '98250');
  await press(driver, inDialog('New contact', button('Save')));
  await until(
    driver,
    `return [...document.querySelectorAll('.field-error')].some((e) => e.textContent === 'Enter a phone number of 6 to 15 digits (spaces, + and - are fine).');`,
    'the phone refused',
  );
  await driver.execute(
    `const input = document.evaluate(arguments[0], document, null, 9, null).singleNodeValue; input.select();`,
    [field(editor, 'Phone')],
  );
  await typeInto(driver, field(editor, 'Phone'), `+91 98250-12345${ENTER}`);
  await until(driver, toastIs('Ramesh Patel saved.'), 'the saved contact');
  await driver.findElement(`//table//th[normalize-space()='Ramesh Patel']`);
  await screenshot(driver, 'contacts-page-dark.png');
  expect(
    await driver.invoke('db_select', {
      file: 'system',
      query: 'SELECT organisation_file_id AS org, name, role, phone1 FROM contact',
      values: [],
    }),
  ).toEqual({ ok: [{ org: 2, name: 'Ramesh Patel', role: 'president', phone1: '+91 98250-12345' }] });

  // The tabs of the organisation's settings, in the light theme: Tara and Dev with their roles there.
  const tabs = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const app = window.nivakhaApp;
    app.current.setTheme('light');
    app.current.chooseOrganisation(app.current.organisations[0])
      .then(() => app.current.go('set', { settingsTab: 'users' }))
      .then(() => done('opened'), (e) => done(String(e)));`);
  expect(tabs).toBe('opened');
  await driver.findElement(`//table//th[starts-with(normalize-space(), 'Tara Mehta')]`);
  await screenshot(driver, 'users-tab.png');
  await driver.execute(
    "window.nivakhaApp.current.go('home'); window.nivakhaApp.current.go('set', { settingsTab: 'contacts' });",
  );
  await driver.findElement(`//td[normalize-space()='No contacts yet.']`);
  await screenshot(driver, 'contacts-tab.png');
});
