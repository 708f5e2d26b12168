// TEMPORARY stand-in for the first-run wizard, until the real one arrives. Replace this file whole.
import { useApp } from '../frame/app';
import { GateBand } from '../frame/Gate';
import { ARRIVES_LATER } from '../frame/Placeholder';

export function FirstRun() {
  const { t } = useApp();
  return (
    <div className="gate">
      <section className="gate-card" aria-labelledby="setup-title">
        <GateBand t={t} />
        <h1 id="setup-title">{t.setupTitle}</h1>
        <p>{ARRIVES_LATER}</p>
      </section>
    </div>
  );
}
