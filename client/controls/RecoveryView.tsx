// The one showing of a new recovery code: after a recovery, after first-run setup and on the Users page.
// The code is never stored or shown again; Continue waits until the person says it is written down.
import { useEffect, useId, useRef, useState } from 'react';
import { clipboardWriteText, printWindow } from '../data/host';
import { useApp } from '../state/app';
import { HelpDot } from './GatePage';
import { focusWhenFree } from './initialFocus';

export interface RecoveryViewProps {
  code: string;
  onContinue: () => void;
  /** Continue is running (the sign-in it leads to); the button waits. */
  busy?: boolean;
  /** The id of the title, for a dialog that the view fills. */
  titleId?: string;
}

export function RecoveryView({ code, onContinue, busy = false, titleId: givenId }: RecoveryViewProps) {
  const { t, toast } = useApp();
  const [kept, setKept] = useState(false);
  const ownId = useId();
  const titleId = givenId ?? ownId;
  const heading = useRef<HTMLHeadingElement>(null);

  useEffect(() => focusWhenFree(() => heading.current), []);

  const copy = async () => {
    try {
      await clipboardWriteText(code);
      toast(t.recoveryCopied);
    } catch {
      toast(t.recoveryCopyFailed);
    }
  };

  const print = async () => {
    const title = document.title;
    document.title = 'Nivakha';
    try {
      await printWindow();
    } catch {
      toast(t.recoveryPrintFailed);
    } finally {
      document.title = title;
    }
  };

  return (
    <section className="recovery-view" aria-labelledby={titleId}>
      <div className="title-help">
        <h2 id={titleId} ref={heading} tabIndex={-1}>
          {t.recoveryTitle}
        </h2>
        <HelpDot topic="recoveryNew" />
      </div>
      <p>{t.recoveryText}</p>
      <p className="recovery-code" aria-label={code.split('').join(' ')}>
        {code}
      </p>
      <p className="gate-warning" role="note">
        {t.recoveryOnce}
      </p>
      <div className="gate-actions gate-actions-start">
        <button type="button" className="btn" onClick={() => void copy()}>
          {t.recoveryCopy}
        </button>
        <button type="button" className="btn" onClick={() => void print()}>
          {t.recoveryPrint}
        </button>
      </div>
      <label className="check">
        <input type="checkbox" checked={kept} onChange={(event) => setKept(event.target.checked)} />
        <span>{t.recoveryKept}</span>
      </label>
      <div className="gate-actions">
        <button type="button" className="btn primary" disabled={!kept || busy} onClick={onContinue}>
          {t.recoveryContinue}
        </button>
      </div>
      <div className="print-only recovery-print">
        <p className="recovery-print-app">{t.appName}</p>
        <h1>{t.recoveryTitle}</h1>
        <p className="recovery-code">{code}</p>
        <p>{t.recoveryText}</p>
        <p>{t.recoveryOnce}</p>
      </div>
    </section>
  );
}
