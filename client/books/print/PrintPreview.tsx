// The print preview: a full-window overlay over the application that prepares the report's A4
// pages, shows them, and prints them or saves them as a PDF. On paper only the pages appear
// (print.css). The moment the preview opens is the printing time of every footer.
import { useEffect, useMemo, useRef, useState } from 'react';
import { failureText } from '../../data/connection';
import { localTimestamp } from '../../domain/dates';
import { useApp } from '../../state/app';
import type { PrintSource, Report } from '../../state/app';
import { shortNameOf } from '../../state/rules';
import { fill } from '../../text/catalogue';
import { buildAllPages, Cancelled, planPages, type Progress } from './engine';
import { documentTitle, reportFileName } from './fileName';
import { printPages, savePagesAsPdf } from './outputs';
import { pageContextOf } from './pageContext';
import { showPagesInView } from './visiblePages';
import './print.css';
import { writeFailureText } from '../../text/failures';

export interface PrintPreviewProps {
  report: Report;
  /** Another organisation's profile and print settings (printing from the all-organisations home). */
  source: PrintSource | null;
  onClose: () => void;
}

type Status =
  | { kind: 'preparing'; progress: Progress | null }
  | { kind: 'ready'; pages: number }
  | { kind: 'failed'; error: string };

export function PrintPreview({ report, source, onClose }: PrintPreviewProps) {
  const app = useApp();
  const { t, lang } = app;
  const overlay = useRef<HTMLDivElement>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const pagesRoot = useRef<HTMLDivElement>(null);
  const printRoot = useRef<HTMLDivElement>(null);
  const measureRoot = useRef<HTMLDivElement>(null);
  const saveButton = useRef<HTMLButtonElement>(null);
  const [status, setStatus] = useState<Status>({ kind: 'preparing', progress: null });
  const [busy, setBusy] = useState(false);
  const [printedAt] = useState(localTimestamp);

  const org = source ? source.org : app.org;
  const config = source ? source.config : app.config;
  const ctx = useMemo(
    () =>
      pageContextOf(
        { org, printBrand: config.printBrand, lang, t, userName: app.user.name, printedAt },
        report,
      ),
    // The pages are prepared once, for the report and settings the preview opened with.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );
  const fileName = reportFileName(report, shortNameOf(org));

  // Prepare the pages once: measure and break them, show those in view, then build the print copy
  // of every page. Closing the preview stops the work.
  useEffect(() => {
    const screen = pagesRoot.current;
    const paper = printRoot.current;
    const measure = measureRoot.current;
    const scroll = scroller.current;
    if (!screen || !paper || !measure || !scroll) return;
    let cancelled = false;
    let stopShowing: () => void = () => undefined;
    const options = {
      cancelled: () => cancelled,
      progress: (progress: Progress) => {
        if (!cancelled) setStatus({ kind: 'preparing', progress });
      },
    };
    const labels = { broughtForward: t.broughtForward, carriedForward: t.carriedForward, total: t.total };
    (async () => {
      const plan = await planPages(measure, report, ctx, labels, options);
      if (cancelled) return;
      stopShowing = showPagesInView(scroll, screen, plan);
      await buildAllPages(paper, plan, options);
      if (!cancelled) setStatus({ kind: 'ready', pages: plan.count });
    })().catch((e: unknown) => {
      if (!cancelled && !(e instanceof Cancelled)) setStatus({ kind: 'failed', error: failureText(e) });
    });
    return () => {
      cancelled = true;
      stopShowing();
      paper.replaceChildren();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // The application behind is out of reach while the preview is open; the title and the focus come
  // back when it closes.
  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const title = document.title;
    const behind = overlay.current?.parentElement?.querySelector<HTMLElement>(':scope > .window-body');
    if (behind) behind.inert = true;
    saveButton.current?.focus();
    return () => {
      document.title = title;
      if (behind) behind.inert = false;
      if (before?.isConnected) before.focus();
    };
  }, []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || document.querySelector('dialog[open]')) return;
      e.preventDefault();
      onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onClose]);

  const ready = status.kind === 'ready';
  const run = async (work: () => Promise<void>) => {
    if (!ready || busy) return;
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  };
  const print = () =>
    run(async () => {
      try {
        await printPages(fileName.replace(/\.pdf$/, ''));
      } catch (e) {
        app.toast(fill(t.printFailed, { error: failureText(e) }));
      }
    });
  const save = () =>
    run(async () => {
      try {
        const pages = printRoot.current;
        if (!pages) return;
        const path = await savePagesAsPdf(app.user.id, fileName, documentTitle(report, t), pages);
        if (path !== null) app.toast(fill(t.pdfSaved, { file: path }));
      } catch (e) {
        app.toast(fill(t.pdfSaveFailed, { error: writeFailureText(t, failureText(e)) }));
      }
    });

  const unavailable = !ready || busy;
  const progress = status.kind === 'preparing' ? status.progress : null;
  return (
    <div
      ref={overlay}
      className="print-preview"
      role="dialog"
      aria-modal="true"
      aria-label={t.printPreview}
      data-state={status.kind}
      data-pages={ready ? status.pages : undefined}
    >
      <div className="pv-toolbar">
        <h2 className="pv-title">{`${t.printPreview} – ${report.title}`}</h2>
        <span className="pv-hint">{t.printHint}</span>
        <div className="pv-status" role="status">
          {status.kind === 'ready'
            ? ''
            : status.kind === 'failed'
              ? fill(t.printFailed, { error: status.error })
              : progress === null
                ? t.printPreparing
                : progress.phase === 'measuring'
                  ? `${t.printPreparing} ${progress.pages}`
                  : `${t.printPreparing} ${progress.pages} / ${progress.total}`}
        </div>
        <div className="pv-actions">
          <button type="button" className="btn" onClick={onClose}>
            {t.printClose}
          </button>
          <button type="button" className="btn" aria-disabled={unavailable} onClick={() => void print()}>
            {t.printPaper}
          </button>
          <button
            ref={saveButton}
            type="button"
            className="btn primary"
            aria-disabled={unavailable}
            onClick={() => void save()}
          >
            {t.savePdf}
          </button>
        </div>
      </div>
      {/* The pages scroll by the keyboard too. */}
      <div ref={scroller} className="pv-scroll" tabIndex={0} role="region" aria-label={report.title}>
        <div ref={pagesRoot} className="pv-pages" />
        <div ref={printRoot} className="pv-print" />
        <div ref={measureRoot} className="pv-measure" aria-hidden="true" />
      </div>
    </div>
  );
}
