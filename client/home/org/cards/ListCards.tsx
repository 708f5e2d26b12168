// The cards of lists: the top heads of the year, the recent entries, the largest entries of the month
// and the organisation's contacts.
import type { Account, Contact, Voucher } from '../../../data/types';
import { contactRoleText } from '../../../data/contactList';
import { displayDate } from '../../../domain/dates';
import { formatAmount } from '../../../domain/money';
import { useApp } from '../../../state/app';
import { useMay } from '../../../state/useMay';
import { fill } from '../../../text/catalogue';
import {
  accountLabel,
  accountName,
  barShare,
  entryAccounts,
  entrySign,
  type Head,
  type KindOf,
  voucherAmount,
} from '../homeFigures';

type Chart = ReadonlyMap<number, Account>;

function HeadList({ title, heads, accounts }: { title: string; heads: readonly Head[]; accounts: Chart }) {
  const { t, lang, go } = useApp();
  const first = heads[0]?.amount ?? 0;
  return (
    <div className="head-list">
      <h3>{title}</h3>
      {heads.length === 0 ? (
        <p className="muted">{t.dashTopNone}</p>
      ) : (
        <ol>
          {heads.map((head) => {
            const account = accounts.get(head.code);
            const name = account ? accountName(account, lang) : String(head.code);
            return (
              <li key={head.code}>
                <button
                  type="button"
                  className="link-button head-name"
                  aria-label={fill(t.dashTopOpen, { name })}
                  onClick={() => go('ledger', { accountCode: head.code })}
                >
                  {name}
                </button>
                <span className="head-bar" aria-hidden="true">
                  <span style={{ width: `${barShare(head.amount, first)}%` }} />
                </span>
                <span className="head-amount">{formatAmount(head.amount)}</span>
              </li>
            );
          })}
        </ol>
      )}
    </div>
  );
}

export function TopHeadsBody({
  came,
  went,
  accounts,
}: {
  came: readonly Head[];
  went: readonly Head[];
  accounts: Chart;
}) {
  const { t } = useApp();
  return (
    <div className="top-heads">
      <HeadList title={t.dashTopWent} heads={went} accounts={accounts} />
      <HeadList title={t.dashTopCame} heads={came} accounts={accounts} />
    </div>
  );
}

function entryAccountText(voucher: Voucher, accounts: Chart, lang: 'gu' | 'en'): string {
  const { from, to } = entryAccounts(voucher);
  const label = (code: number | null) => (code === null ? '' : accountLabel(code, accounts.get(code), lang));
  return voucher.type === 'transfer' ? `${label(from)} → ${label(to)}` : label(from);
}

export function RecentBody({
  entries,
  accounts,
  kindOf,
}: {
  entries: readonly Voucher[];
  accounts: Chart;
  kindOf: KindOf;
}) {
  const { t, lang } = useApp();
  if (entries.length === 0) return <p className="muted">{t.noRecent}</p>;
  return (
    <div className="table-box">
      <table className="data-table recent-table">
        <thead>
          <tr>
            <th scope="col">{t.date}</th>
            <th scope="col">{t.vno}</th>
            <th scope="col">{t.account}</th>
            <th scope="col">{t.narr}</th>
            <th scope="col" className="num">
              {t.amount}
            </th>
          </tr>
        </thead>
        <tbody>
          {entries.map((voucher) => {
            const main = entryAccounts(voucher).from;
            const account = main === null ? undefined : accounts.get(main);
            const narration =
              voucher.narration.trim() ||
              (account ? (lang === 'gu' ? account.narrationGu : account.narrationEn) : '');
            const sign = entrySign(voucher, kindOf);
            return (
              <tr key={voucher.id}>
                <td className="nowrap">{displayDate(voucher.date)}</td>
                <td>{voucher.no}</td>
                <td className="ellipsis">{entryAccountText(voucher, accounts, lang)}</td>
                <td className="ellipsis muted">{narration}</td>
                <td
                  className={sign === '+ ' ? 'num ok' : 'num'}
                >{`${sign}${formatAmount(voucherAmount(voucher))}`}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function LargestTable({
  title,
  entries,
  accounts,
  onOpen,
}: {
  title: string;
  entries: readonly Voucher[];
  accounts: Chart;
  onOpen: ((voucher: Voucher) => void) | null;
}) {
  const { t, lang } = useApp();
  return (
    <div className="largest-side">
      <h3>{title}</h3>
      {entries.length === 0 ? (
        <p className="muted">{t.dashLargestNone}</p>
      ) : (
        <table className="data-table">
          <thead>
            <tr>
              <th scope="col">{t.date}</th>
              <th scope="col">{t.vno}</th>
              <th scope="col">{t.account}</th>
              <th scope="col" className="num">
                {t.amount}
              </th>
            </tr>
          </thead>
          <tbody>
            {entries.map((voucher) => (
              <tr key={voucher.id}>
                <td className="nowrap">{displayDate(voucher.date)}</td>
                <td>
                  {onOpen ? (
                    <button type="button" className="link-button" onClick={() => onOpen(voucher)}>
                      {voucher.no}
                    </button>
                  ) : (
                    voucher.no
                  )}
                </td>
                <td className="ellipsis">{entryAccountText(voucher, accounts, lang)}</td>
                <td className="num">{formatAmount(voucherAmount(voucher))}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}

export function LargestBody({
  receipts,
  payments,
  accounts,
  onOpen,
}: {
  receipts: readonly Voucher[];
  payments: readonly Voucher[];
  accounts: Chart;
  onOpen: (voucher: Voucher) => void;
}) {
  const { t } = useApp();
  const mayEdit = useMay('voucher.editOrVoid');
  return (
    <div className="largest">
      <LargestTable
        title={t.dashLargestPayments}
        entries={payments}
        accounts={accounts}
        onOpen={mayEdit ? onOpen : null}
      />
      <LargestTable
        title={t.dashLargestReceipts}
        entries={receipts}
        accounts={accounts}
        onOpen={mayEdit ? onOpen : null}
      />
    </div>
  );
}

const SHOWN_CONTACTS = 6;

export function ContactsBody({ contacts }: { contacts: readonly Contact[] | undefined }) {
  const { t, go } = useApp();
  const mayManage = useMay('contacts.manage');
  if (contacts === undefined) return <p className="muted">{t.loading}</p>;
  return (
    <>
      {contacts.length === 0 ? (
        <p className="muted">{t.contactsNone}</p>
      ) : (
        <ul className="contact-list">
          {contacts.slice(0, SHOWN_CONTACTS).map((c) => (
            <li key={c.id}>
              <span className="contact-name">{c.name}</span>
              <span className="muted">{contactRoleText(t, c)}</span>
              <span className="contact-phone">{c.phone1 || c.phone2}</span>
            </li>
          ))}
        </ul>
      )}
      <p className="card-links">
        {mayManage ? (
          <button
            type="button"
            className="link-button"
            onClick={() => go('set', { settingsTab: 'contacts', newContact: true })}
          >
            {`+ ${t.contactsAdd}`}
          </button>
        ) : null}
        <button type="button" className="link-button" onClick={() => go('set', { settingsTab: 'contacts' })}>
          {t.contactsShowAll}
        </button>
      </p>
    </>
  );
}
