// The page of the screens shown while nobody is signed in (sign-in, first-run setup): a row of tools at the
// top, and one card that opens with the gate band (logo, product name, tagline).
import './gate.css';
import type { ReactNode } from 'react';
import { useApp } from '../frame/app';
import { fill, type Lang } from '../text/catalogue';
import { helpKeys, type HelpTopic } from '../text/help';
import { languageSwitchShown } from '../text/language';

const languageNames: readonly [Lang, string][] = [
  ['gu', 'ગુજરાતી'],
  ['en', 'English'],
];

/** A tool button that opens a help topic; `card` is the small round "?" of a card or dialog. */
export function HelpButton({
  topic,
  section,
  card = false,
}: {
  topic: HelpTopic;
  section?: string;
  card?: boolean;
}) {
  const { t, openHelp } = useApp();
  const label = fill(t.helpFor, { title: t[helpKeys(topic).title] });
  return (
    <button
      type="button"
      className={card ? 'help-dot' : 'tool-button'}
      aria-label={label}
      title={label}
      onClick={() => openHelp(topic, section)}
    >
      <span aria-hidden="true">?</span>
    </button>
  );
}

function GateTools({ helpTopic }: { helpTopic: HelpTopic }) {
  const { t, lang, setLang, theme, setTheme, config } = useApp();
  const next = theme === 'dark' ? 'light' : 'dark';
  return (
    <div className="gate-tools">
      {languageSwitchShown(config.englishOnly) ? (
        <div className="segmented" role="group" aria-label={t.langGroup}>
          {languageNames.map(([code, name]) => (
            <button
              key={code}
              type="button"
              lang={code}
              aria-pressed={lang === code}
              onClick={() => setLang(code)}
            >
              {name}
            </button>
          ))}
        </div>
      ) : null}
      <HelpButton topic={helpTopic} />
      <button
        type="button"
        className="tool-button"
        onClick={() => setTheme(next)}
        aria-label={next === 'dark' ? t.themeDark : t.themeLight}
        title={next === 'dark' ? t.themeDark : t.themeLight}
      >
        <span aria-hidden="true">{next === 'dark' ? '☾' : '☀'}</span>
      </button>
    </div>
  );
}

/** The mark of the program, drawn inline so that it shows before any asset loads. */
export function Logo({ size = 48 }: { size?: number }) {
  return (
    <svg className="logo" width={size} height={size} viewBox="0 0 48 48" aria-hidden="true" focusable="false">
      <rect x="2" y="2" width="44" height="44" rx="12" fill="var(--accent)" />
      <path d="M13 34V14h4l14 13V14h4v20h-4L17 21v13z" fill="var(--accent-contrast, #fff)" stroke="none" />
    </svg>
  );
}

export function GateBand() {
  const { t } = useApp();
  return (
    <header className="gate-band">
      <Logo />
      <div>
        <h1 className="gate-name">{t.appName}</h1>
        <p className="gate-tagline">{t.appTagline}</p>
      </div>
    </header>
  );
}

export function GatePage({
  helpTopic,
  wide = false,
  children,
}: {
  helpTopic: HelpTopic;
  wide?: boolean;
  children: ReactNode;
}) {
  return (
    <div className="gate">
      <GateTools helpTopic={helpTopic} />
      <main className={`gate-card${wide ? ' gate-card-wide' : ''}`}>
        <GateBand />
        {children}
      </main>
    </div>
  );
}
