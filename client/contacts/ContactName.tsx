// A contact's name in a list, with the inactive badge when the contact is inactive.
import type { Contact } from '../data/types';
import { useApp } from '../state/app';

export function ContactName({ contact }: { contact: Contact }) {
  const { t } = useApp();
  return (
    <>
      {contact.name}
      {contact.active ? null : <span className="badge-inactive">{t.contactsInactive}</span>}
    </>
  );
}
