// The cards beside the voucher form: the entry preview (the debit and credit lines of the form as
// it stands, redrawn on every key) and "Saved just now" (the newest vouchers of this visit).
import { CardHelpButton } from '../../controls/HelpDialog';
import type { Account, VoucherType } from '../../data/types';
import { formatAmount } from '../../domain/money';
import type { HelpTopic } from '../../text/help';
import type { TextTable } from '../../text/catalogue';
import { accountLabel, type Language } from '../picker/accountLabel';
import type { Preview } from './voucherForm';

export function EntryPreview({
  t,
  lang,
  preview,
  accounts,
  onHelp,
}: {
  t: TextTable;
  lang: Language;
  preview: Preview | null;
  accounts: readonly Account[];
  onHelp: (topic: HelpTopic) => void;
}) {
  const label = (code: number | null) =>
    code === null
      ? '—'
      : accountLabel(
          code,
          accounts.find((a) => a.code === code),
          lang,
        );
  return (
    <section className="card entry-card preview-card" aria-labelledby="entry-preview-title">
      <CardHelpButton t={t} topic="entryPreview" onOpen={onHelp} />
      <h2 id="entry-preview-title">{t.posting}</h2>
      {preview === null ? (
        <p className="muted">{t.previewEmpty}</p>
      ) : (
        <>
          <ul className="posting-lines">
            {preview.lines.map((line, i) => (
              <li key={i} className={`posting-${line.side}`}>
                <span className="posting-side">{line.side === 'debit' ? t.debit : t.credit}</span>
                <span className="posting-account">{label(line.code)}</span>
                <span className="posting-amount">{formatAmount(line.amount)}</span>
              </li>
            ))}
          </ul>
          {preview.balanced ? <p className="posting-balanced">{t.postBalanced}</p> : null}
          <p className="posting-note">{t[preview.note]}</p>
        </>
      )}
    </section>
  );
}

export interface SavedEntry {
  id: number;
  no: number;
  type: VoucherType;
  account: number;
  amount: number;
}

const TYPE_WORD = { receipt: 'tR', payment: 'tP', transfer: 'tT' } as const;

export function SavedNow({
  t,
  lang,
  saved,
  accounts,
}: {
  t: TextTable;
  lang: Language;
  saved: readonly SavedEntry[];
  accounts: readonly Account[];
}) {
  return (
    <section className="card entry-card saved-card" aria-labelledby="entry-saved-title">
      <h2 id="entry-saved-title">{t.savedNow}</h2>
      {saved.length === 0 ? (
        <p className="muted">{t.noneSaved}</p>
      ) : (
        <ol className="saved-list">
          {saved.map((s) => (
            <li key={s.id}>
              <span className="saved-no">{`#${s.no}`}</span>
              <span className="saved-account">
                {accountLabel(
                  s.account,
                  accounts.find((a) => a.code === s.account),
                  lang,
                )}
              </span>
              <span className={`saved-amount type-${s.type}`}>
                {`${t[TYPE_WORD[s.type]]} ${formatAmount(s.amount)}`}
              </span>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
