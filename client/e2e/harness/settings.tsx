// The settings screen's frame with stand-in pages: `org` holds a form whose unsaved text guards the
// tab (saving the text "fail" is refused), `config` a plain page, the other tabs their placeholders.
// The screen is given the application state it reads; what it reports goes to #events, and the
// leave guard it gives the frame is kept as window.leaveGuard.
import { useMemo, useRef, useState } from 'react';
import type { AppState } from '../../state/app';
import { AppContext } from '../../state/app';
import { SettingsScreen } from '../../settings/SettingsScreen';
import { type TabGuard, useTabGuard } from '../../settings/tabGuard';
import { catalogue } from '../../text/catalogue';

function report(event: string) {
  const li = document.createElement('li');
  li.textContent = event;
  document.getElementById('events')?.append(li);
}

function FormPage() {
  const [text, setText] = useState('');
  const current = useRef('');
  const saved = useRef('');
  const guard = useMemo<TabGuard>(
    () => ({
      dirty: () => current.current !== saved.current,
      save: async () => {
        report(`save ${current.current}`);
        if (current.current === 'fail') return false;
        saved.current = current.current;
        return true;
      },
    }),
    [],
  );
  useTabGuard(guard);
  return (
    <label>
      Name
      <input
        value={text}
        onChange={(e) => {
          current.current = e.target.value;
          setText(e.target.value);
        }}
      />
    </label>
  );
}

function ConfigPage() {
  return <p>The configuration page</p>;
}

const params = new URLSearchParams(location.search);

export function SettingsHarness() {
  const app = {
    t: catalogue.en,
    user: { id: 1, name: 'Asha', role: params.get('role') ?? 'admin', active: true, lang: 'en' },
    settingsRequest: { tab: params.get('tab'), counter: 0 },
    setHelpSection: (section: string | null) => report(`help ${section}`),
    setLeaveGuard: (guard: unknown) => {
      (window as unknown as { leaveGuard: unknown }).leaveGuard = guard;
    },
  } as unknown as AppState;
  return (
    <AppContext.Provider value={app}>
      <SettingsScreen pages={{ org: FormPage, config: ConfigPage }} />
      <ol id="events" />
    </AppContext.Provider>
  );
}
