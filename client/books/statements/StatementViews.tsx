// The three statements of the books on screen: Income & expenditure and the Balance sheet as two
// sides, the Trial balance as one table with its difference.
import { formatAmount } from '../../domain/money';
import { fill, type TextTable } from '../../text/catalogue';
import { GroupRow, ItemRow, plain, Side } from './SheetTables';
import type { BsSection, Statements } from './statementRows';

export function IncomeExpenditure({ t, statements }: { t: TextTable; statements: Statements }) {
  const { ie } = statements;
  const result = {
    code: '' as const,
    name: ie.result >= 0 ? t.surplus : t.deficit,
    amount: Math.abs(ie.result),
  };
  return (
    <div className="statement-sides">
      <Side heading={t.ieExpSide} total={ie.sideTotal} t={t}>
        {ie.expenses.map((item) => (
          <ItemRow key={item.code} item={item} />
        ))}
        {ie.result >= 0 ? <ItemRow item={result} /> : null}
      </Side>
      <Side heading={t.ieIncSide} total={ie.sideTotal} t={t}>
        {ie.income.map((item) => (
          <ItemRow key={item.code} item={item} />
        ))}
        {ie.result < 0 ? <ItemRow item={result} /> : null}
      </Side>
    </div>
  );
}

function Sections({ sections }: { sections: readonly BsSection[] }) {
  return sections.map((section) => [
    <GroupRow key={section.group} label={section.label} />,
    ...section.rows.map((item) => <ItemRow key={`${section.group}-${item.code}`} item={item} />),
  ]);
}

export function BalanceSheetView({ t, statements }: { t: TextTable; statements: Statements }) {
  const { bs } = statements;
  const tallies = bs.difference === 0;
  return (
    <>
      <p className={`statement-banner ${tallies ? 'ok' : 'off'}`} role="status">
        <span aria-hidden="true">{tallies ? '✓' : '!'}</span>
        {tallies ? t.bsOk : fill(t.bsOff, { amount: formatAmount(Math.abs(bs.difference)) })}
      </p>
      <div className="statement-sides">
        <Side heading={t.liab} total={bs.totalLiabilities} t={t}>
          <Sections sections={bs.liabilities} />
        </Side>
        <Side heading={t.assets} total={bs.totalAssets} t={t}>
          <Sections sections={bs.assets} />
        </Side>
      </div>
    </>
  );
}

export function TrialBalanceView({ t, statements }: { t: TextTable; statements: Statements }) {
  const { tb } = statements;
  const amount = (paise: number) => (paise === 0 ? '' : plain(paise));
  return (
    <div className="table-box">
      <div className="table-scroll">
        <table className="data-table trial-balance" aria-label={t.tb}>
          <thead>
            <tr>
              <th scope="col">{t.code}</th>
              <th scope="col">{t.account}</th>
              <th scope="col">{t.group}</th>
              <th scope="col" className="num">
                {fill(t.inRupees, { label: t.debit })}
              </th>
              <th scope="col" className="num">
                {fill(t.inRupees, { label: t.credit })}
              </th>
            </tr>
          </thead>
          <tbody>
            {tb.rows.map((row) => (
              <tr key={row.code}>
                <td className="code">{row.code}</td>
                <td>{row.name}</td>
                <td>{row.group}</td>
                <td className="num">{amount(row.debit)}</td>
                <td className="num">{amount(row.credit)}</td>
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr className="total-row">
              <td />
              <th scope="row">{t.total}</th>
              <td />
              <td className="num">{plain(tb.totalDebit)}</td>
              <td className="num">{plain(tb.totalCredit)}</td>
            </tr>
            <tr className={`diff-row ${tb.difference === 0 ? 'ok' : 'off'}`}>
              <td />
              <th scope="row">{t.diff}</th>
              <td />
              <td className="num" colSpan={2}>
                {plain(tb.difference)}
              </td>
            </tr>
          </tfoot>
        </table>
      </div>
    </div>
  );
}
