// The card announcing the cloud backup that is not yet available.
import { useApp } from '../state/app';

export function CloudCard() {
  const { t } = useApp();
  return (
    <section className="card backup-card cloud-card" aria-labelledby="cloud-title">
      <h2 id="cloud-title">
        {t.cloudTitle} – <span className="soon">{t.cloudSoon}</span>
      </h2>
      <p className="muted">{t.cloudText}</p>
    </section>
  );
}
