// TEMPORARY stand-in for the organisations page of the all-organisations home, until the real one
// arrives: lists the organisations the user may open, each with a button to open it. Replace this
// file whole.
import { useApp } from '../frame/app';

export function OrganisationsPage() {
  const app = useApp();
  return (
    <section className="page">
      <ul className="stack">
        {app.organisations.map((o) => (
          <li key={o.file} className="card row">
            <span>{o.name || o.file}</span>
            <span className="spacer" />
            <button type="button" className="btn primary" onClick={() => void app.chooseOrganisation(o)}>
              {app.t.dashTrustsOpen}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
