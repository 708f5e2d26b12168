// The header's bell in an open organisation: the number of notices, a red dot while one of them has
// not been seen, and a card with the first three and a dialog with all. Opening the card marks every
// notice shown as seen. Escape, a press outside and the bell itself close the card.
import './notices.css';
import { useEffect, useId, useRef, useState } from 'react';
import { failureText } from '../../data/connection';
import { CardHelpButton } from '../../controls/HelpDialog';
import { Glyph } from '../../controls/icons';
import { useApp } from '../../state/app';
import { useMay } from '../../state/useMay';
import { fill } from '../../text/catalogue';
import { noticeKey, type Notice } from './attentionList';
import { dismissContactsReminder, storeSeen } from './attentionFacts';
import { hasUnseen } from './noticeLists';
import { AllNoticesDialog, NoticeItem, type NoticeActions } from './NoticeList';
import { useTrustAttention } from './useTrustAttention';

const FIRST = 3;

export function Bell() {
  const app = useApp();
  const { t, user, organisation } = app;
  const attention = useTrustAttention();
  const mayManageContacts = useMay('contacts.manage');
  const [open, setOpen] = useState(false);
  const [all, setAll] = useState(false);
  // The keys marked seen by opening the card, until the stored list is read again.
  const [seenNow, setSeenNow] = useState<{ over: readonly string[]; keys: readonly string[] } | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const cardId = useId();

  const notices = attention.notices;
  const keys = notices?.map(noticeKey) ?? [];
  const seen = seenNow !== null && seenNow.over === attention.seen ? seenNow.keys : attention.seen;
  const unseen = notices !== null && hasUnseen(keys, seen);

  const close = (focusBell = true) => {
    setOpen(false);
    if (focusBell) button.current?.focus();
  };

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !all) {
        e.preventDefault();
        close();
      }
    };
    const onPointer = (e: PointerEvent) => {
      if (!all && box.current && !box.current.contains(e.target as Node)) close(false);
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('pointerdown', onPointer);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('pointerdown', onPointer);
    };
  }, [open, all]);

  const toggle = () => {
    if (open) return close();
    setOpen(true);
    if (notices !== null) {
      setSeenNow({ over: attention.seen, keys });
      // The dot has gone; a failed store only brings it back at the next reading.
      void storeSeen(user.id, keys).catch(() => undefined);
    }
  };

  const actions: NoticeActions = {
    addContacts: mayManageContacts
      ? () => {
          setAll(false);
          close(false);
          app.go('set', { settingsTab: 'contacts' });
        }
      : undefined,
    dontRemind: (notice: Notice) => {
      void dismissContactsReminder(user.id, String(notice.params['trust'] ?? organisation?.file ?? '')).then(
        () => app.reload(),
        (e: unknown) => app.toast(app.tx('saveFailed', { error: failureText(e) })),
      );
    },
  };

  const label =
    notices !== null && notices.length > 0 ? fill(t.bellLabel, { n: notices.length }) : t.noticesTitle;

  return (
    <div className="bell" ref={box}>
      <button
        ref={button}
        type="button"
        className="tool bell-button"
        aria-label={label}
        title={label}
        aria-expanded={open}
        aria-controls={open ? cardId : undefined}
        onClick={toggle}
      >
        <Glyph name="bell" />
        {notices !== null && notices.length > 0 ? (
          // The count is drawn from an attribute: the button's name already says it in words.
          <span className="bell-count" aria-hidden="true" data-n={notices.length} />
        ) : null}
        {unseen ? <span className="bell-dot" data-testid="bell-dot" aria-hidden="true" /> : null}
      </button>
      {open ? (
        <section id={cardId} className="bell-card card" aria-label={t.noticesTitle}>
          <header className="bell-head">
            <h2>{t.noticesTitle}</h2>
            <CardHelpButton t={t} topic="notices" onOpen={(topic) => app.openHelp(topic)} />
          </header>
          {notices === null ? (
            <p className="muted">{attention.failed ? '' : t.loading}</p>
          ) : notices.length === 0 ? (
            <div className="all-good">
              <span className="all-good-mark" aria-hidden="true">
                ✓
              </span>
              <div>
                <p className="all-good-title">{t.noticesAllGood}</p>
                <p className="muted">{t.noticesAllGoodText}</p>
              </div>
            </div>
          ) : (
            <>
              <ul className="notice-list">
                {notices.slice(0, FIRST).map((notice, i) => (
                  <NoticeItem key={i} notice={notice} actions={actions} />
                ))}
              </ul>
              <button type="button" className="btn small" onClick={() => setAll(true)}>
                {fill(t.noticesAll, { n: notices.length })}
              </button>
            </>
          )}
        </section>
      ) : null}
      {all && notices ? (
        <AllNoticesDialog notices={notices} actions={actions} onClose={() => setAll(false)} />
      ) : null}
    </div>
  );
}
