// The filters both contact lists share: the search, "show inactive" and, for those who may add, the
// add button at the toolbar's end.
import type { TextTable } from '../text/catalogue';

export function ContactFilters({
  t,
  query,
  onQuery,
  showInactive,
  onShowInactive,
  onAdd,
}: {
  t: TextTable;
  query: string;
  onQuery: (query: string) => void;
  showInactive: boolean;
  onShowInactive: (show: boolean) => void;
  /** Null when the user may not add a contact here. */
  onAdd: (() => void) | null;
}) {
  return (
    <>
      <input
        type="search"
        className="page-search"
        placeholder={t.contactsFind}
        aria-label={t.contactsFind}
        value={query}
        onChange={(event) => onQuery(event.target.value)}
      />
      <label className="check">
        <input
          type="checkbox"
          checked={showInactive}
          onChange={(event) => onShowInactive(event.target.checked)}
        />
        <span>{t.contactsShowInactive}</span>
      </label>
      <span className="toolbar-gap" />
      {onAdd ? (
        <button type="button" className="btn primary" onClick={onAdd}>
          {`+ ${t.contactsAdd}`}
        </button>
      ) : null}
    </>
  );
}
