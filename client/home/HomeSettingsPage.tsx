// The settings page of the all-organisations home: About (the version, the welcome card, the maker's
// details and the update check), the appearance of the program on this PC, and the access logs.
import './homeSettings.css';
import { useEffect, useState } from 'react';
import { BusyButton } from '../controls/BusyButton';
import { Logo } from '../controls/Logo';
import { Tabs, tabPanelProps } from '../controls/Tabs';
import { appVersion, openUrl } from '../data/host';
import { AccessLogsTab } from '../settings/accessLog/AccessLogsTab';
import { AppearanceChoices } from '../settings/AppearanceChoices';
import { useApp } from '../state/app';
import { MAKER_EMAIL, MAKER_WEBSITE, MAKER_WEBSITE_TEXT } from '../state/maker';
import { fill } from '../text/catalogue';
import { productTitle } from '../text/language';
import { checkForUpdate, downloadPage, type UpdateAnswer } from './updateCheck';

type Tab = 'about' | 'appearance' | 'history';
const ID_BASE = 'home-settings';

function About() {
  const app = useApp();
  const { t, lang } = app;
  const [version, setVersion] = useState('');
  useEffect(() => {
    let current = true;
    void appVersion().then(
      (v) => current && setVersion(v),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, []);
  const [checking, setChecking] = useState(false);
  const [answer, setAnswer] = useState<UpdateAnswer | null>(null);

  const check = async () => {
    setChecking(true);
    setAnswer(null);
    try {
      setAnswer(await checkForUpdate(version));
    } finally {
      setChecking(false);
    }
  };
  const open = (url: string) => {
    void openUrl(url).catch(() => app.toast(t.websiteOpenFailed));
  };

  return (
    <div className="about">
      <div className="about-brand">
        <Logo size={56} />
        <div>
          <p className="about-name">{productTitle(app.config.englishOnly)}</p>
          <p className="muted">{version ? fill(t.aboutVersion, { v: version }) : ''}</p>
        </div>
      </div>
      <p>
        <button type="button" className="btn" onClick={app.showWelcome}>
          {t.showWelcome}
        </button>
      </p>
      <dl className="about-maker">
        <dt>{t.welcomeWebsite}</dt>
        <dd>
          <button type="button" className="link-button" onClick={() => open(MAKER_WEBSITE)}>
            {MAKER_WEBSITE_TEXT}
          </button>
        </dd>
        <dt>{t.email}</dt>
        <dd>{MAKER_EMAIL}</dd>
      </dl>
      <div className="update-check">
        <BusyButton busy={checking} onClick={() => void check()}>
          {checking ? t.updateChecking : t.updateCheck}
        </BusyButton>
        <p className="muted">{t.updateNote}</p>
      </div>
      <div role="status" className="update-answer">
        {answer?.kind === 'failed' ? <p>{t.updateFailed}</p> : null}
        {answer?.kind === 'current' ? <p className="ok">{t.updateCurrent}</p> : null}
        {answer?.kind === 'newer' ? (
          <p>
            {fill(t.updateAvailable, { v: answer.version })}{' '}
            <button type="button" className="btn primary small" onClick={() => open(downloadPage(lang))}>
              {t.updateDownload}
            </button>
          </p>
        ) : null}
      </div>
    </div>
  );
}

export function HomeSettingsPage() {
  const { t, setHelpSection } = useApp();
  const [tab, setTab] = useState<Tab>('about');
  const tabs = [
    { id: 'about' as const, label: t.aboutTab },
    { id: 'appearance' as const, label: t.tabAppearance },
    { id: 'history' as const, label: t.historyTab },
  ];
  return (
    // The access logs' table takes the whole width.
    <section
      className={`home-settings card${tab === 'history' ? ' wide' : ''}`}
      aria-labelledby="home-settings-title"
    >
      <h2 id="home-settings-title" className="sr-only">
        {t.phPageSettings}
      </h2>
      <Tabs
        label={t.phPageSettings}
        idBase={ID_BASE}
        tabs={tabs}
        current={tab}
        onSelect={(id) => {
          setTab(id);
          setHelpSection(null);
        }}
      />
      <div className="home-settings-panel" {...tabPanelProps(ID_BASE, tab)}>
        {tab === 'about' ? <About /> : null}
        {tab === 'appearance' ? <AppearanceChoices /> : null}
        {tab === 'history' ? <AccessLogsTab /> : null}
      </div>
    </section>
  );
}
