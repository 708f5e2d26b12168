// The audit pack while it is written: over the whole window, a card with the file being written
// ("File n of N: name"), a bar, and Stop (focused; Escape too). The window stays responsive: the
// pages are prepared in slices and every file is a separate command. Behind the card, out of sight,
// the print copy whose pages become each PDF (print.css prints only these).
import '../print/print.css';
import './auditpack.css';
import { useEffect, useId, useRef, useState } from 'react';
import { failureText } from '../../data/connection';
import { useApp } from '../../state/app';
import { fill } from '../../text/catalogue';
import { type PackJob, type PackOutcome, type PackProgress, writePack } from './packRun';

export type PackEnd = { outcome: PackOutcome } | { error: string };

export function PackOverlay({ job, onEnd }: { job: PackJob; onEnd: (end: PackEnd) => void }) {
  const { t } = useApp();
  const id = useId();
  const overlay = useRef<HTMLDivElement>(null);
  const measure = useRef<HTMLDivElement>(null);
  const print = useRef<HTMLDivElement>(null);
  const stopButton = useRef<HTMLButtonElement>(null);
  const stopRequested = useRef(false);
  const [progress, setProgress] = useState<PackProgress | null>(null);
  const [stopping, setStopping] = useState(false);

  useEffect(() => {
    const measureRoot = measure.current;
    const printRoot = print.current;
    if (!measureRoot || !printRoot) return;
    let gone = false;
    const stopped = () => gone || stopRequested.current;
    writePack(
      job,
      { measure: measureRoot, print: printRoot },
      {
        progress: (p) => {
          if (!gone) setProgress(p);
        },
        stopped,
      },
    ).then(
      (outcome) => {
        if (!gone) onEnd({ outcome });
      },
      (e: unknown) => {
        if (!gone) onEnd({ error: failureText(e) });
      },
    );
    return () => {
      gone = true;
    };
    // The pack is written once, for the job it was opened with.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // The application behind is out of reach while the pack is written; focus comes back after.
  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const behind = overlay.current?.parentElement?.querySelector<HTMLElement>(':scope > .window-body');
    if (behind) behind.inert = true;
    stopButton.current?.focus();
    return () => {
      if (behind) behind.inert = false;
      if (before?.isConnected) before.focus();
    };
  }, []);

  const stop = () => {
    stopRequested.current = true;
    setStopping(true);
  };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      stopRequested.current = true;
      setStopping(true);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div
      ref={overlay}
      className="print-preview pack-run"
      role="dialog"
      aria-modal="true"
      aria-labelledby={`${id}-title`}
      data-file={progress?.n}
    >
      <div className="card pack-card">
        <h2 id={`${id}-title`}>{t.packTitle}</h2>
        <p className="pack-progress" role="status">
          {progress
            ? fill(t.packProgress, { n: progress.n, total: progress.total, name: progress.name })
            : '…'}
        </p>
        <progress
          max={progress?.total ?? 1}
          value={progress ? progress.n - 1 : 0}
          aria-labelledby={`${id}-title`}
        />
        <div className="card-actions">
          <button
            ref={stopButton}
            type="button"
            className="btn"
            aria-disabled={stopping || undefined}
            onClick={stop}
          >
            {t.packStop}
          </button>
        </div>
      </div>
      <div ref={print} className="pv-print" />
      <div ref={measure} className="pv-measure" aria-hidden="true" />
    </div>
  );
}
