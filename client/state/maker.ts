// The maker's details shown on the welcome card and the About tab.
export const MAKER_WEBSITE = 'https://orvalis.in';
export const MAKER_WEBSITE_TEXT = 'orvalis.in';
export const MAKER_EMAIL = 'support@orvalis.in';
