// A home's layout as stored for the user in the system file: read once per user (the default shows
// meanwhile, and stays when the setting cannot be read), stored as JSON by Done.
import { useEffect, useState } from 'react';
import { systemConnection } from '../../data/connections';
import { readSetting, writeSetting } from '../../data/session';
import { useApp } from '../../state/app';
import { type CardSpec, defaultLayout, type Layout, loadLayout, saveLayout } from './cardLayout';

export function useCardLayout<Id extends string>(
  spec: readonly CardSpec<Id>[],
  key: string,
  available: readonly Id[] = spec.map((c) => c.id),
): { layout: Layout<Id>; save: (layout: Layout<Id>) => Promise<boolean> } {
  const app = useApp();
  const [stored, setStored] = useState<{ key: string; text: string | null } | null>(null);

  useEffect(() => {
    let current = true;
    void (async () => {
      try {
        const text = await readSetting(await systemConnection(), key);
        if (current) setStored({ key, text });
      } catch {
        // A layout that cannot be read falls back to the default without a message.
      }
    })();
    return () => {
      current = false;
    };
  }, [key]);

  const layout = stored?.key === key ? loadLayout(spec, stored.text, available) : defaultLayout(spec);

  const save = async (next: Layout<Id>): Promise<boolean> => {
    const text = saveLayout(next);
    try {
      await writeSetting(await systemConnection(), key, text);
    } catch (e) {
      app.toast(app.tx('saveFailed', { error: e instanceof Error ? e.message : String(e) }));
      return false;
    }
    setStored({ key, text });
    app.toast(app.t.dashLayoutSaved);
    return true;
  };

  return { layout, save };
}
