// Notices as the bell and the homes show them: the level word, the title and the text, coloured by
// level; the contacts reminder with its two actions; and the dialog with all of them.
import './notices.css';
import { useId } from 'react';
import { Dialog } from '../../controls/Dialog';
import { CardHelpButton } from '../../controls/HelpDialog';
import { displayDate } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { useApp } from '../../state/app';
import { noticeLevelKey, noticeTexts, type NoticeFormats } from '../../text/notices';
import type { Notice } from './attentionList';

export const noticeFormats: NoticeFormats = { amount: formatAmount, date: displayDate };

export interface NoticeActions {
  /** "Add contacts", for roles that manage contacts. */
  addContacts?: () => void;
  /** "Don't remind me". */
  dontRemind?: (notice: Notice) => void;
}

export function NoticeItem({
  notice,
  where,
  actions,
}: {
  notice: Notice;
  /** Where the notice belongs (the all-organisations home): "where · title". */
  where?: string;
  actions?: NoticeActions;
}) {
  const { t, lang } = useApp();
  const texts = noticeTexts(lang, notice, noticeFormats);
  return (
    <li className={`notice level-${notice.level}`} data-code={notice.code}>
      <span className="notice-level">{t[noticeLevelKey[notice.level]]}</span>
      <span className="notice-title">{where ? `${where} · ${texts.title}` : texts.title}</span>
      <span className="notice-text">{texts.text}</span>
      {notice.dismissable && actions ? (
        <span className="notice-actions">
          {actions.addContacts ? (
            <button type="button" className="link-button" onClick={actions.addContacts}>
              {t.nAddContacts}
            </button>
          ) : null}
          {actions.dontRemind ? (
            <button type="button" className="link-button" onClick={() => actions.dontRemind?.(notice)}>
              {t.nDontRemind}
            </button>
          ) : null}
        </span>
      ) : null}
    </li>
  );
}

export function AllNoticesDialog({
  notices,
  whereOf,
  actions,
  onClose,
}: {
  notices: readonly Notice[];
  whereOf?: (notice: Notice, index: number) => string | undefined;
  actions?: NoticeActions;
  onClose: () => void;
}) {
  const { t, openHelp } = useApp();
  const id = useId();
  return (
    <Dialog labelledBy={`${id}-title`} className="notices-dialog" onEscape={onClose} onBackdrop={onClose}>
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{t.noticesTitle}</h2>
        <CardHelpButton t={t} topic="notices" onOpen={(topic) => openHelp(topic)} />
      </header>
      <div className="dialog-body">
        <ul className="notice-list">
          {notices.map((notice, i) => (
            <NoticeItem key={i} notice={notice} where={whereOf?.(notice, i)} actions={actions} />
          ))}
        </ul>
      </div>
      <footer className="dialog-foot">
        <button type="button" className="btn" data-autofocus onClick={onClose}>
          {t.closeDialog}
        </button>
      </footer>
    </Dialog>
  );
}
