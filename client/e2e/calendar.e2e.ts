import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { launchChromium } from './browser';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

/** The harness with a date field of 2025-26, limited to the year, today 11 June 2025 unless given. */
async function openPage(query: string): Promise<Page> {
  const page = await browser.newPage();
  await page.goto(`${inject('harnessUrl')}?view=date&${query}`);
  await field(page).waitFor();
  return page;
}

const field = (page: Page) => page.getByRole('textbox', { name: 'Date' });
const calendarButton = (page: Page) => page.getByRole('button', { name: 'Choose the date on a calendar' });
const focusedDay = (page: Page) =>
  page.evaluate(() => document.activeElement?.getAttribute('data-date') ?? null);
const focusedName = (page: Page) =>
  page.evaluate(
    () => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.id ?? null,
  );
const title = (page: Page) => page.locator('.calendar-title').textContent();
const events = (page: Page) => page.locator('#events li').allTextContents();

/** Opens the calendar from the field with the keyboard only. */
async function openCalendar(page: Page) {
  await field(page).focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').waitFor();
}

async function press(page: Page, keys: string[]) {
  const seen: [string, string | null, string | null][] = [];
  for (const key of keys) {
    await page.keyboard.press(key);
    seen.push([key, await focusedDay(page), await title(page)]);
  }
  return seen;
}

describe('date field with calendar', () => {
  it('opens on the typed date and moves by keys, held inside the year', async () => {
    const page = await openPage('value=3-4');
    await openCalendar(page);
    expect([await title(page), await focusedDay(page)]).toEqual(['April 2025', '2025-04-03']);
    expect(
      await press(page, [
        'ArrowRight',
        'ArrowDown',
        'ArrowUp',
        'ArrowLeft',
        'End',
        'Home',
        'ArrowUp',
        'ArrowLeft',
      ]),
    ).toEqual([
      ['ArrowRight', '2025-04-04', 'April 2025'],
      ['ArrowDown', '2025-04-11', 'April 2025'],
      ['ArrowUp', '2025-04-04', 'April 2025'],
      ['ArrowLeft', '2025-04-03', 'April 2025'],
      ['End', '2025-04-06', 'April 2025'],
      // The Monday of that week is 31 March, before the year: the move stops at 1 April.
      ['Home', '2025-04-01', 'April 2025'],
      ['ArrowUp', '2025-04-01', 'April 2025'],
      ['ArrowLeft', '2025-04-01', 'April 2025'],
    ]);
    expect(
      await press(page, [
        'PageUp',
        'PageDown',
        'ArrowDown',
        'ArrowDown',
        'ArrowDown',
        'ArrowDown',
        'ArrowDown',
      ]),
    ).toEqual([
      ['PageUp', '2025-04-01', 'April 2025'],
      ['PageDown', '2025-05-01', 'May 2025'],
      ['ArrowDown', '2025-05-08', 'May 2025'],
      ['ArrowDown', '2025-05-15', 'May 2025'],
      ['ArrowDown', '2025-05-22', 'May 2025'],
      ['ArrowDown', '2025-05-29', 'May 2025'],
      ['ArrowDown', '2025-06-05', 'June 2025'],
    ]);
    await page.keyboard.press('Enter');
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await field(page).inputValue()).toBe('05-06-2025');
    expect(await events(page)).toEqual([]);
    await page.close();
  });

  it('moves a month to the same day or the shorter month’s last day, up to the year’s end', async () => {
    const page = await openPage('value=31-5');
    await openCalendar(page);
    expect(await press(page, ['PageDown', 'PageDown', 'PageUp'])).toEqual([
      ['PageDown', '2025-06-30', 'June 2025'],
      ['PageDown', '2025-07-30', 'July 2025'],
      ['PageUp', '2025-06-30', 'June 2025'],
    ]);
    await page.keyboard.press('Escape');
    const late = await openPage('value=31-1');
    await openCalendar(late);
    expect(await press(late, ['PageDown', 'PageDown', 'PageDown', 'ArrowRight', 'End'])).toEqual([
      ['PageDown', '2026-02-28', 'February 2026'],
      ['PageDown', '2026-03-28', 'March 2026'],
      ['PageDown', '2026-03-31', 'March 2026'],
      ['ArrowRight', '2026-03-31', 'March 2026'],
      ['End', '2026-03-31', 'March 2026'],
    ]);
    await page.close();
    await late.close();
  });

  it('opens on today when the text does not parse, and Escape returns to the button', async () => {
    const page = await openPage('value=soon');
    await openCalendar(page);
    expect([await title(page), await focusedDay(page)]).toEqual(['June 2025', '2025-06-11']);
    expect(await page.getByRole('button', { name: 'Today' }).isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await focusedName(page)).toBe('Choose the date on a calendar');
    expect(await field(page).inputValue()).toBe('soon');
    await page.close();
  });

  it('shows six Monday-first weeks with neighbours dimmed, days outside the range disabled, the date and today marked', async () => {
    const page = await openPage('value=3-4-2025&today=2025-04-09');
    await openCalendar(page);
    const cells = await page.locator('.calendar td button').evaluateAll((buttons) =>
      buttons.map((b) => ({
        date: b.getAttribute('data-date'),
        text: b.textContent,
        dimmed: b.classList.contains('other-month'),
        disabled: (b as HTMLButtonElement).disabled,
        selected: b.parentElement?.getAttribute('aria-selected') === 'true',
        today: b.getAttribute('aria-current') === 'date',
      })),
    );
    expect(cells).toHaveLength(42);
    expect(await page.locator('.calendar th').allTextContents()).toEqual([
      'Mon',
      'Tue',
      'Wed',
      'Thu',
      'Fri',
      'Sat',
      'Sun',
    ]);
    expect(cells[0]).toEqual({
      date: '2025-03-31',
      text: '31',
      dimmed: true,
      disabled: true,
      selected: false,
      today: false,
    });
    expect(cells[41]).toMatchObject({ date: '2025-05-11', dimmed: true, disabled: false });
    expect(cells.filter((c) => c.selected).map((c) => c.date)).toEqual(['2025-04-03']);
    expect(cells.filter((c) => c.today).map((c) => c.date)).toEqual(['2025-04-09']);
    expect(await page.getByRole('button', { name: 'Previous month' }).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Next month' }).isDisabled()).toBe(false);
    await page.close();
  });

  it('shows a date outside the range in the nearest month and hides Today outside the range', async () => {
    const page = await openPage('value=15-6-2026&today=2027-01-01');
    await openCalendar(page);
    expect([await title(page), await focusedDay(page)]).toEqual(['March 2026', '2026-03-31']);
    expect(await page.getByRole('button', { name: 'Next month' }).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Today' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Previous month' }).click();
    expect([
      await title(page),
      await page.locator('.calendar button[tabindex="0"]').getAttribute('data-date'),
    ]).toEqual(['February 2026', '2026-02-28']);
    await page.close();
  });

  it('chooses with Space, with Today and with the mouse; a press outside closes', async () => {
    const page = await openPage('value=');
    await openCalendar(page);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press(' ');
    expect(await field(page).inputValue()).toBe('12-06-2025');
    expect(await focusedName(page)).toBe(await field(page).getAttribute('id'));

    await calendarButton(page).click();
    await page.getByRole('button', { name: 'Today' }).click();
    expect(await field(page).inputValue()).toBe('11-06-2025');

    await calendarButton(page).click();
    await page.getByRole('button', { name: '20-06-2025' }).click();
    expect(await field(page).inputValue()).toBe('20-06-2025');

    await calendarButton(page).click();
    await page.mouse.click(5, 300);
    expect(await page.getByRole('dialog').count()).toBe(0);
    await calendarButton(page).click();
    await page.getByRole('button', { name: 'Close' }).click();
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await field(page).inputValue()).toBe('20-06-2025');
    await page.close();
  });

  it('normalises the text on leaving the field only when it parses', async () => {
    const page = await openPage('value=');
    await field(page).fill('3/4');
    await page.keyboard.press('Tab');
    expect(await field(page).inputValue()).toBe('03-04-2025');
    await field(page).fill('31-4');
    await page.keyboard.press('Tab');
    expect(await field(page).inputValue()).toBe('31-4');
    await field(page).fill('15 1 26');
    await page.keyboard.press('Tab');
    expect(await field(page).inputValue()).toBe('15-01-2026');
    await page.close();
  });
});
