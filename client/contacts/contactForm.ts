// The contact editor's form: a new contact's fields, the fields of a stored one, and where each refused
// check shows and with which text. Pure.
import type { ContactFieldCode, ContactFields } from '../data/ops/contacts';
import type { Contact } from '../data/types';
import type { TextKey } from '../text/catalogue';

export type ContactField = keyof ContactFields;

/** A new contact starts as a president with every text empty. */
export function newContactFields(): ContactFields {
  return {
    name: '',
    role: 'president',
    roleTitle: '',
    phone1: '',
    phone2: '',
    email: '',
    address: '',
    note: '',
  };
}

export function fieldsOf(contact: Contact): ContactFields {
  const { name, role, roleTitle, phone1, phone2, email, address, note } = contact;
  return { name, role, roleTitle, phone1, phone2, email, address, note };
}

const codePlace: Readonly<Record<ContactFieldCode, { field: ContactField; key: TextKey }>> = {
  nameRequired: { field: 'name', key: 'eContactName' },
  nameTooLong: { field: 'name', key: 'eContactNameLong' },
  roleInvalid: { field: 'role', key: 'eContactRole' },
  roleTitleRequired: { field: 'roleTitle', key: 'eContactRoleTitle' },
  roleTitleTooLong: { field: 'roleTitle', key: 'eContactRoleTitleLong' },
  phoneInvalid: { field: 'phone1', key: 'eContactPhone' },
  phone2Invalid: { field: 'phone2', key: 'eContactPhone' },
  emailTooLong: { field: 'email', key: 'eContactEmailLong' },
  emailInvalid: { field: 'email', key: 'eContactEmail' },
  addressTooLong: { field: 'address', key: 'eContactAddressLong' },
  noteTooLong: { field: 'note', key: 'eContactNoteLong' },
};

/** Each field's error text, for every code of a refused save (all of them at once). */
export function fieldErrors(codes: readonly ContactFieldCode[]): Partial<Record<ContactField, TextKey>> {
  const errors: Partial<Record<ContactField, TextKey>> = {};
  for (const code of codes) {
    const { field, key } = codePlace[code];
    errors[field] ??= key;
  }
  return errors;
}

/** The longest text each field takes as it is typed. */
export const contactMaxLength: Readonly<Record<Exclude<ContactField, 'role'>, number>> = {
  name: 80,
  roleTitle: 40,
  phone1: 30,
  phone2: 30,
  email: 120,
  address: 200,
  note: 200,
};
