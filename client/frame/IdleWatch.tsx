// The idle lock inside the frame: any pointer press or move, key press or wheel turn restarts two
// timers; after 14 minutes a banner warns, after 15 the session locks.
import { useEffect, useState } from 'react';
import { idleLockMs, idleWarningMs } from '../auth/lock';
import type { LockReason } from '../state/app';

const inputs = ['pointerdown', 'pointermove', 'keydown', 'wheel'] as const;

export function IdleWatch({ warning, lock }: { warning: string; lock: (reason: LockReason) => void }) {
  const [warned, setWarned] = useState(false);
  useEffect(() => {
    let warnTimer: ReturnType<typeof setTimeout>;
    let lockTimer: ReturnType<typeof setTimeout>;
    const restart = () => {
      clearTimeout(warnTimer);
      clearTimeout(lockTimer);
      setWarned(false);
      warnTimer = setTimeout(() => setWarned(true), idleWarningMs);
      lockTimer = setTimeout(() => lock('idle'), idleLockMs);
    };
    restart();
    for (const name of inputs) window.addEventListener(name, restart, { capture: true, passive: true });
    return () => {
      clearTimeout(warnTimer);
      clearTimeout(lockTimer);
      for (const name of inputs) window.removeEventListener(name, restart, { capture: true });
    };
  }, [lock]);
  if (!warned) return null;
  return (
    <div className="idle-banner" role="alert">
      {warning}
    </div>
  );
}
