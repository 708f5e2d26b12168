// A page that shows one control, set up from the query string, for the browser tests.
// Every report the control makes to its screen is appended to #events.

import { type KeyboardEvent, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { AccountPicker, type AccountPickerHandle } from '../../books/picker/AccountPicker';
import { DateField } from '../../controls/DateField';
import { yearFromLabel } from '../../domain/years';
import { account } from '../../data/books.fixture';
import { t } from './texts';
import { KitHarness } from './kit';
import { SettingsHarness } from './settings';

const params = new URLSearchParams(location.search);

function report(event: string) {
  const li = document.createElement('li');
  li.textContent = event;
  document.getElementById('events')?.append(li);
}

/** Enter in a step field that is not a button moves to the next step field, as the entry form does. */
function enterToNext(e: KeyboardEvent) {
  const target = e.target as HTMLElement;
  if (e.key !== 'Enter' || !target.hasAttribute('data-step') || target.tagName === 'BUTTON') return;
  report(`form Enter from ${target.id || target.tagName}`);
  const steps = [...document.querySelectorAll<HTMLElement>('[data-step]')];
  steps[steps.indexOf(target) + 1]?.focus();
  e.preventDefault();
}

function DateHarness() {
  const [text, setText] = useState(params.get('value') ?? '');
  return (
    <form onKeyDown={enterToNext} onSubmit={(e) => e.preventDefault()}>
      <DateField
        t={t}
        label="Date"
        value={text}
        onChange={setText}
        year={yearFromLabel(params.get('year') ?? '2025-26')}
        min={params.get('min') ?? undefined}
        max={params.get('max') ?? undefined}
        today={params.get('today') ?? '2025-06-11'}
      />
      <input id="next" data-step="" />
    </form>
  );
}

const accounts = [
  account(1999, 'cash', { nameEn: 'Cash in hand', nameGu: 'રોકડ સિલક' }),
  account(101, 'income', { nameEn: 'Donations', nameGu: 'દાન', narrationEn: 'Donation received' }),
  ...[102, 103, 104, 105, 106, 107, 108, 109].map((code) =>
    account(code, 'income', { nameEn: `Income ${code}` }),
  ),
  account(110, 'income', { nameEn: 'Old rent', active: false }),
  account(201, 'expense', { nameEn: 'Salaries', nameGu: 'પગાર' }),
  account(301, 'bank', { nameEn: 'Bank of Baroda', nameGu: 'બેંક ઓફ બરોડા' }),
  account(505, 'capital', { nameEn: 'General fund', nameGu: 'સામાન્ય ફંડ' }),
];
const balances = new Map([
  [101, { closing: 250050 }],
  [301, { closing: -120000 }],
]);

function PickerHarness() {
  const [value, setValue] = useState<number | null>(null);
  const picker = useRef<AccountPickerHandle>(null);
  const flag = (name: string) => params.get(name) === '1';
  return (
    <form onKeyDown={enterToNext} onSubmit={(e) => e.preventDefault()}>
      <input id="before" data-step="" />
      <AccountPicker
        ref={picker}
        t={t}
        lang="en"
        label="Account"
        accounts={accounts}
        balances={balances}
        value={value}
        onChange={(code) => {
          report(`change ${code}`);
          setValue(code);
        }}
        onPicked={() => report('picked')}
        excludeCash={flag('excludeCash')}
        includeInactive={flag('includeInactive')}
        cashNote={params.get('cashNote') ?? undefined}
        frequent={params.get('frequent')?.split(',').map(Number)}
        list={flag('list')}
        listOnDemand={flag('onDemand')}
        error={params.get('error') ?? undefined}
      />
      <input id="after" data-step="" />
      <button type="button" id="clear" onClick={() => picker.current?.clearText()}>
        clear
      </button>
      <button type="button" id="focus" onClick={() => picker.current?.focus()}>
        focus
      </button>
    </form>
  );
}

const views: Record<string, () => React.JSX.Element> = {
  picker: PickerHarness,
  kit: KitHarness,
  settings: SettingsHarness,
};
const View = views[params.get('view') ?? ''] ?? DateHarness;
createRoot(document.getElementById('root') as HTMLElement).render(<View />);
